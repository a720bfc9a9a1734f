// Fuzzes the settings-file reader ReadSettings: the input is the file
// "quilmara.dat" of drive C:.
#include <cstdint>
#include <string>

#include "app/startup.h"
#include "common/globals.h"
#include "fuzz.h"

namespace {

// The next line of a text file (ended by CR LF, LF or CR), of which the first
// 255 bytes are kept; false at the end of the file.
bool NextLine(const uint8_t* data, size_t size, size_t& pos, std::string& line) {
  line.clear();
  if (pos >= size) return false;
  while (pos < size) {
    const char c = static_cast<char>(data[pos++]);
    if (c == '\n') break;
    if (c == '\r') {
      if (pos < size && data[pos] == '\n') ++pos;
      break;
    }
    if (line.size() < 255) line += c;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFile file(FuzzDrive() + "/quilmara.dat");
  file.Put(data, size);

  // The marker line, then the picture's name; any other first line is the name.
  size_t pos = 0;
  std::string first, second;
  const bool hasFirst = NextLine(data, size, pos, first);
  const bool marked = hasFirst && first == "larkspen";
  const std::string name = !hasFirst ? "" : !marked ? first : NextLine(data, size, pos, second) ? second : "";

  App.PictureName.clear();
  const bool got = ReadSettings();
  FUZZ_CHECK(got == marked, "ReadSettings gave %d", got);
  FUZZ_CHECK(App.PictureName == name, "PictureName is \"%s\" instead of \"%s\"", App.PictureName.c_str(),
             name.c_str());
  CheckNoOpenFiles("ReadSettings");
  return 0;
}
