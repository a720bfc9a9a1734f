// The folder of unsaved pictures on the command line: its list and a copy out.
#include "unsaved.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "format/gsg.h"
#include "format/unsaved.h"

namespace {

// One picture that can be listed or restored. ListKept builds these, and an element's place in
// that vector, counted from 1, is the number that List prints and --restore takes, so both must
// use the same order.
struct Kept {
  UnsavedName Name;
  std::string Base;  // the folder and the base, without the extension
};

// An unset variable and an empty one both give "", so callers need only test for emptiness.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The kept pictures (those with their GSG file), newest first.
std::vector<Kept> ListKept(const std::string& dir) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives no names, so it reads as an empty list and not as an
  // error.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
  }
  std::vector<Kept> kept;
  // The order of UnsavedEntries is kept. An entry whose .gsg file is gone is dropped, even if its
  // PNG is still there.
  for (const UnsavedEntry& e : UnsavedEntries(names))
    if (std::find(e.Files.begin(), e.Files.end(), UnsavedBase(e.Name) + ".gsg") != e.Files.end())
      kept.push_back({e.Name, dir + "/" + UnsavedBase(e.Name)});
  return kept;
}

// "2024-05-01 14:03:22" of "20240501-140322".
std::string ShownTime(const std::string& t) {
  // Works by fixed positions, skipping the hyphen at index 8, so the full 15 characters are
  // needed: substr throws when its start lies past the end.
  return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + " " + t.substr(9, 2) + ":" + t.substr(11, 2) +
         ":" + t.substr(13, 2);
}

// The picture's size from its GSG header, or "?".
std::string PictureSize(const std::string& gsg) {
  // With O_NONBLOCK, opening a FIFO of that name returns at once, where it would otherwise wait
  // for a writer and hang the listing.
  const int fd = open(gsg.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "?";
  uint8_t head[GsgHeaderSize];
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  GsgHeader h;
  // The sign is tested first because -1 cast to size_t would pass as a huge length. A short file
  // hands on its real byte count.
  if (n < 0 || !DecodeGsgHeader(head, static_cast<size_t>(n), h)) return "?";
  return std::to_string(h.Width) + " x " + std::to_string(h.Height);
}

// The columns a UTF-8 text takes on a terminal: two for the wide characters
// of East Asian scripts, one for any other.
size_t Columns(const std::string& text) {
  size_t columns = 0;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the sequence, and the length decides the width: "é" (2
    // bytes) counts one column, "日" (3 bytes) two. Only lead bytes are read, so a sequence cut off
    // at the end just stops the loop.
    const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    columns += n >= 3 ? 2 : 1;
    i += n;
  }
  return columns;
}

std::string List(const std::string& dir, const std::vector<Kept>& kept) {
  if (kept.empty()) return "No unsaved pictures are kept in " + dir + ".\n";
  std::string s = "The unsaved pictures kept in " + dir + ", newest first:\n";
  // The minimum is 4 columns. As the maximum over all stems, width is never below Columns(Stem),
  // so the unsigned subtraction in the padding cannot wrap.
  size_t width = 4;
  for (const Kept& k : kept) width = std::max(width, Columns(k.Name.Stem));
  for (size_t i = 0; i < kept.size(); ++i) {
    const Kept& k = kept[i];
    const std::string number = std::to_string(i + 1);
    s += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + "  " + k.Name.Stem +
         std::string(width - Columns(k.Name.Stem), ' ') + "  " + ShownTime(k.Name.Time) + "  " +
         PictureSize(k.Base + ".gsg") + "\n";
  }
  return s + "quilmara-gsg unsaved --restore N DEST.GSG copies the N-th of them out.\n";
}

// Reads errno, so it must be called right after the failing call, before another call can change
// it.
std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Copies the file From to To, a name that must be free: through a temporary
// file beside To that is linked to the name once complete (where the file
// system has no links, To is made anew and written). Never over a file,
// never through a link.
std::string CopyToNewFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return Reason("cannot read " + from);
  struct stat st;
  // lstat looks at the name itself, so even a dangling link counts as existing.
  if (lstat(to.c_str(), &st) == 0) {
    close(in);
    return to + " exists; it is left as it is (give a new name)";
  }
  // The temporary file goes in the folder of To because link and rename work only within one file
  // system: "pics/A.GSG" gives "pics/.quilmara-gsg-PID.tmp", and a bare name gives the current
  // folder.
  const size_t cut = to.rfind('/');
  const std::string temp = (cut == std::string::npos ? "" : to.substr(0, cut + 1)) + ".quilmara-gsg-" +
                           std::to_string(getpid()) + ".tmp";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::string why = out < 0 ? Reason("cannot write " + to) : "";
  char buf[1 << 16];
  while (why.empty()) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = Reason("cannot read " + from);
    if (n <= 0) break;
    // write may take fewer bytes than asked, so the rest is offered again until the block is done.
    for (ssize_t done = 0; why.empty() && done < n;) {
      const ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) why = Reason("cannot write " + to);
      else done += w;
    }
  }
  close(in);
  // close can report a write error that came late. It runs even after an earlier failure, whose
  // message is then kept.
  if (out >= 0 && close(out) != 0 && why.empty()) why = Reason("cannot write " + to);
  // link fails with EEXIST if the name was taken after the lstat above.
  if (why.empty() && link(temp.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) why = to + " exists; it is left as it is (give a new name)";
    else if (errno != EPERM && errno != ENOTSUP) why = Reason("cannot write " + to);
    else if (std::rename(temp.c_str(), to.c_str()) != 0) why = Reason("cannot write " + to);  // no links there
  }
  // After a link the data has two names, and this removes only the temporary one. If the open
  // failed, nothing is removed, since a file of that name is not this call's own.
  if (out >= 0) unlink(temp.c_str());
  return why;
}

bool EndsWithPng(const std::string& s) {
  if (s.size() < 4) return false;
  std::string end = s.substr(s.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

}  // namespace

std::string UnsavedFolderOfEnvironment() {
  std::string state = Env("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is treated as unset, as the XDG base directory rules ask.
  if (!state.empty() && state[0] != '/') state.clear();
  return UnsavedFolder(Env("QUILMARA_UNSAVED"), state, Env("HOME"));
}

int RunUnsaved(const std::vector<std::string>& args, std::string& out, std::string& err) {
  const std::string dir = UnsavedFolderOfEnvironment();
  if (dir.empty()) {
    err = "quilmara-gsg: no folder of unsaved pictures: neither QUILMARA_UNSAVED nor HOME is set\n";
    return 1;
  }
  const std::vector<Kept> kept = ListKept(dir);
  if (args.size() == 1) {
    out = List(dir, kept);
    return 0;
  }
  if (args.size() != 4 || args[1] != "--restore") {
    err = "usage: quilmara-gsg unsaved [--restore N DEST.GSG]\n";
    return 2;
  }
  char* end = nullptr;
  const long n = std::strtol(args[2].c_str(), &end, 10);
  // strtol stops at the first character that is no digit, so "2x" is refused by *end. An empty
  // text would pass that test and needs its own. An overflowing number becomes LONG_MAX and fails
  // the size test.
  if (args[2].empty() || *end || n < 1 || static_cast<size_t>(n) > kept.size()) {
    err = "quilmara-gsg: there is no unsaved picture " + args[2] + " (" + std::to_string(kept.size()) +
          " are kept in " + dir + "; quilmara-gsg unsaved lists them)\n";
    return 1;
  }
  // The folder is read again on each run, so N counts in its present state: a picture kept since
  // the last listing moves the older ones down by one.
  const Kept& k = kept[static_cast<size_t>(n - 1)];
  // The extension of the destination picks the source and nothing is converted. ListKept checks
  // only for the .gsg, so a missing PNG shows up here as a read error.
  const std::string why = CopyToNewFile(k.Base + (EndsWithPng(args[3]) ? ".png" : ".gsg"), args[3]);
  if (!why.empty()) {
    err = "quilmara-gsg: " + why + "\n";
    return 1;
  }
  return 0;
}
