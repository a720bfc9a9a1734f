// Screen image buffers over GetImage and PutImage, in blocks of the counting heap.
#include "screen/images.h"

#include "machine/console.h"
#include "machine/graph.h"
#include "machine/heap.h"

void* GetImageMem(uint32_t size) {
  void* p = HeapGetMem(size);
  // CaptureImage uses the block without a null check and relies on this call to end the run.
  if (!p) RunError(RunErrorHeapExhausted);
  return p;
}

SavedImage CaptureImage(int x1, int y1, int x2, int y2, bool erase) {
  SavedImage s;
  s.Size = ImageSize(x1, y1, x2, y2);
  if (s.Size == 0) return s;  // more than an image can hold: nothing is captured
  s.Image = GetImageMem(s.Size);
  GetImage(x1, y1, x2, y2, s.Image);
  // XOR of the captured pixels onto themselves gives colour 0, so the buffer must be filled first.
  if (erase) PutImage(x1, y1, s.Image, XORPut);
  return s;
}

void FreeImage(SavedImage& image) {
  if (image.Image) HeapFreeMem(image.Image, image.Size);
  // With the pointer cleared, a second call does nothing instead of freeing the block twice.
  image.Image = nullptr;
}

void RestoreImage(SavedImage& image, int x, int y) {
  if (image.Image) PutImage(x, y, image.Image, NormalPut);
  FreeImage(image);
}

TripleImage CaptureTriple(int x1, int y1, int x2, int y2) {
  TripleImage t;
  t.StripWidth = static_cast<uint16_t>(static_cast<uint16_t>(x2 - x1) / 3);
  const int w = t.StripWidth;
  const int left[3] = {x1, x1 + w, x1 + 2 * w};
  // Neighbouring strips share a border column, and the last one takes the remainder of the
  // division: 0 to 640 gives 0-213, 213-426 and 426-640.
  const int right[3] = {x1 + w, x1 + 2 * w, x2};
  for (int i = 0; i < 3; ++i) {
    SavedImage s = CaptureImage(left[i], y1, right[i], y2, false);
    t.Strip[i] = s.Image;
    t.StripSize[i] = s.Size;
  }
  return t;
}

void PutTriple(int x, int y, const TripleImage& t) {
  for (int i = 0; i < 3; ++i)
    if (t.Strip[i]) PutImage(x + t.StripWidth * i, y, t.Strip[i], NormalPut);
}

void FreeTriple(TripleImage& t) {
  // The pointers stay set, so this may run only once for each capture.
  for (int i = 0; i < 3; ++i)
    if (t.Strip[i]) HeapFreeMem(t.Strip[i], t.StripSize[i]);
}

void ClearArea(int x1, int y1, int x2, int y2) {
  const uint16_t d = static_cast<uint16_t>(x2 - x1);
  auto piece = [&](int l, int r) {
    // The buffer is needed only for the XOR and is freed before the next piece is captured.
    SavedImage s = CaptureImage(l, y1, r, y2, true);
    FreeImage(s);
  };
  if (d <= 200) {
    piece(x1, x2);
  } else if (d <= 400) {
    // The pieces share column x1 + 200; the second captures it already blank, and 0 XOR 0 leaves
    // it at 0.
    piece(x1, x1 + 200);
    piece(x1 + 200, x2);
  } else {
    piece(x1, x1 + 200);
    piece(x1 + 200, x1 + 400);
    piece(x1 + 400, x2);
  }
}
