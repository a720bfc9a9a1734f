// Host files written whole through a temporary file, new files made only
// under a free name, and the program's own files that neither ever touches.
#include "host/writefile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/settings.h"

namespace {

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// Fills the file open at Fd (which it closes) through a stdio stream; false
// with the reason when any write or the close failed.
bool FillAndClose(int fd, const std::string& path, const FillFile& fill, bool sync, std::string& why) {
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    why = Reason(path);
    close(fd);
    return false;
  }
  bool ok = fill(f) && std::fflush(f) == 0 && !std::ferror(f);
  if (ok && sync) ok = fsync(fileno(f)) == 0;
  if (!ok) why = Reason(path);
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = Reason(path);
  }
  return ok;
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.rfind('/');
  return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

bool SameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The files the program keeps in the folder it starts in, by their names in
// the DOS drive (found there in any case).
constexpr const char* kOwnNames[] = {"hzk16", "egavga.bgi", "quilmara.dat"};

}  // namespace

bool ProgramsOwnFile(const std::string& path) {
  struct stat target, st;
  // A name of the start folder that DOS would take for one of them, made or not.
  const size_t cut = path.rfind('/');
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  if (stat(FolderOf(path).c_str(), &target) == 0 && stat(Host.StartDirectory.c_str(), &st) == 0 &&
      SameEntry(st, target))
    for (const char* own : kOwnNames)
      if (strcasecmp(name.c_str(), own) == 0) return true;
  // The file itself, by whatever name it is reached.
  if (stat(path.c_str(), &target) != 0) return false;
  for (const std::string& own : {std::string("/proc/self/exe"), HostPath(Host.ScriptPath)})
    if (!own.empty() && stat(own.c_str(), &st) == 0 && SameEntry(st, target)) return true;
  for (const char* own : kOwnNames)
    if (stat((Host.StartDirectory + "/" + own).c_str(), &st) == 0 && SameEntry(st, target)) return true;
  return false;
}

bool WriteHostFileWhole(const std::string& path, const FillFile& fill, std::string& why, bool durable) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = path + " is not a regular file; it is left as it is";
    return false;
  }
  if (ProgramsOwnFile(path)) {
    why = path + " is one of the program's own files; it is left as it is";
    return false;
  }
  const std::string folder = FolderOf(path);
  std::string temp;
  int fd = -1;
  for (int i = 0; fd < 0 && i < 100; ++i) {
    temp = folder + "/.quilmara-" + std::to_string(getpid()) + "-" + std::to_string(i) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = Reason(path);
    return false;
  }
  bool ok = FillAndClose(fd, path, fill, durable, why);
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = Reason(path);
  }
  if (!ok) unlink(temp.c_str());
  if (ok && durable) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  return ok;
}

bool WriteNewHostFile(const std::string& path, const FillFile& fill, bool& taken, std::string& why) {
  taken = false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    taken = errno == EEXIST;
    why = Reason(path);
    return false;
  }
  if (FillAndClose(fd, path, fill, false, why)) return true;
  unlink(path.c_str());
  return false;
}
