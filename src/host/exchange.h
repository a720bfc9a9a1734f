// The host's side of pictures in and out, the same for every backend (the
// window, the headless screen, the page): the picture the program copied as
// PNG bytes for the system clipboard, the clipboard's bytes or a dropped file
// converted for the program as `quilmara-gsg from-png --fit window`
// converts a PNG (dithered with QUILMARA_DITHER=yes), and the requests that
// follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The picture the program copied last as an indexed PNG of the 16 colours,
// value 0 in its background colour; empty when it copied none.
std::vector<uint8_t> CopiedPicturePng();

// A paste: the clipboard's bytes (a PNG, JPEG, BMP or GIF picture; none
// when Bytes is null or empty) converted and offered to the program
// (machine/clipboard.h), then the Paste request posted; without a picture
// the program has nothing to place. False when the request queue was full.
// Offer alone does the first part, for a backend that posts the request
// itself.
void OfferPaste(const std::vector<uint8_t>* bytes);
bool PostPaste(const std::vector<uint8_t>* bytes);
// A drop: the host file Path read, a picture of another program converted
// and offered, then the Drop request posted with the path. Offer alone does
// the first part, for a backend that posts the request itself.
void OfferDroppedFile(const std::string& path);
bool PostDrop(const std::string& path);
// A drop of a file from outside every host folder the program can open (the
// page's drop of a file of the user's, put for a moment at Path): its Bytes
// offered as OfferDroppedFile offers a host file's, but a GSG picture as its
// bytes to be copied into the program's current directory, and any other
// file as one that cannot be opened. The host then posts the Drop request
// with Path and may remove the file.
void OfferDroppedBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Reads a whole regular host file of at most MaxBytes; false when it cannot
// be read (or is larger).
bool ReadHostFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxBytes);
// Writes a host file whole through a temporary file beside it; false when
// it could not (the file is then as it was).
bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The most a picture file that is converted may hold.
inline constexpr size_t MaxPictureFileBytes = size_t{256} << 20;
