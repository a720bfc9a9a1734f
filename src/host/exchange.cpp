// Pictures between the host and the program: PNG bytes of the copied
// picture, clipboard bytes and dropped files converted to the 16 colours.
#include "host/exchange.h"

#include <algorithm>

#include "format/gsg.h"
#include "format/image.h"
#include "format/png.h"
#include "host/settings.h"
#include "machine/clipboard.h"
#include "machine/hostfiles.h"
#include "machine/requests.h"

namespace {

ColourMatch Match() { return Host.Dither ? ColourMatch::Dithered : ColourMatch::Nearest; }

ClipboardPicture ToClipboard(GsgPicture&& p) {
  ClipboardPicture c;
  c.Width = p.Width;
  c.Height = p.Height;
  c.Background = 0;
  c.Pixels = std::move(p.Pixels);
  return c;
}

// A picture of another program among a dropped file's bytes, converted into
// D: an Image, or a Damaged one that cannot be decoded; false when the bytes
// are no such picture.
bool FoundImage(const std::vector<uint8_t>& bytes, DroppedFile& d) {
  if (SniffImage(bytes.data(), bytes.size()) == ImageKind::None) return false;
  GsgPicture p;
  if (ImageToWindowPicture(bytes, Match(), p).empty()) {
    d.What = DroppedFile::Image;
    d.Picture = ToClipboard(std::move(p));
  } else {
    d.What = DroppedFile::Damaged;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> CopiedPicturePng() {
  const ClipboardPicture& c = Clipboard.Copied;
  std::vector<uint8_t> png;
  if (c.Width == 0 || c.Height == 0 || c.Pixels.size() != size_t{c.Width} * c.Height) return png;
  uint8_t palette[16][3];
  ShownPalette(c.Background, palette);
  EncodeIndexedPng(c.Pixels.data(), c.Width, c.Height, palette, png);
  return png;
}

void OfferPaste(const std::vector<uint8_t>* bytes) {
  GsgPicture p;
  if (bytes && !bytes->empty() && ImageToWindowPicture(*bytes, Match(), p).empty())
    ClipboardOfferPaste(ToClipboard(std::move(p)));
  else
    ClipboardWithdrawPaste();
}

bool PostPaste(const std::vector<uint8_t>* bytes) {
  OfferPaste(bytes);
  return PostWindowRequest(WindowRequest::Paste);
}

void OfferDroppedFile(const std::string& path) {
  DroppedFile d;
  d.File = path;
  std::vector<uint8_t> bytes;
  // Any other file (or one that cannot be read here) is the program's to
  // open as a GSG picture; it answers what DOS finds.
  if (ReadHostFile(path, bytes, MaxPictureFileBytes)) FoundImage(bytes, d);
  ClipboardOfferDrop(std::move(d));
}

void OfferDroppedBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  DroppedFile d;
  d.File = path;
  GsgHeader header;
  if (!FoundImage(bytes, d)) {
    if (DecodeGsgHeader(bytes.data(), bytes.size(), header)) {
      d.What = DroppedFile::Gsg;
      d.Bytes = bytes;
    } else {
      d.What = DroppedFile::Damaged;
    }
  }
  ClipboardOfferDrop(std::move(d));
}

bool PostDrop(const std::string& path) {
  OfferDroppedFile(path);
  return PostWindowRequest(WindowRequest::Drop, path);
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes) {
  bytes.clear();
  HostFileError why;
  const int fd = HostOpenFile(path, HostOpen::Read, why);
  if (fd < 0) return false;
  bool ok = true;
  uint8_t buf[1 << 16];
  for (;;) {
    const int64_t n = HostReadFile(fd, buf, sizeof buf);
    if (n < 0 || bytes.size() + static_cast<size_t>(std::max<int64_t>(n, 0)) > maxBytes) ok = false;
    if (n <= 0 || !ok) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  HostCloseFile(fd);
  if (!ok) bytes.clear();
  return ok;
}

bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temp = path + ".tmp-" + std::to_string(HostProcessNumber());
  HostFileError why;
  const int fd = HostOpenFile(temp, HostOpen::CreateNew, why);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const int64_t n = HostWriteFile(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = HostCloseFile(fd) && ok;
  if (ok) ok = HostRenameFile(temp, path);
  if (!ok) HostRemoveFile(temp);
  return ok;
}
