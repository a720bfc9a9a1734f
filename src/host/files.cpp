// The host's file system under the DOS drives (machine/hostfiles.h), over
// POSIX: entries by stat and lstat, folders by readdir, regular files by
// descriptors that never wait on a FIFO or a device.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "machine/hostfiles.h"

namespace {

bool SameNameAnyCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

HostEntry EntryOf(const struct stat& st) {
  HostEntry e;
  if (S_ISREG(st.st_mode)) e.Kind = HostKind::Regular;
  else if (S_ISDIR(st.st_mode)) e.Kind = HostKind::Directory;
  else if (S_ISLNK(st.st_mode)) e.Kind = HostKind::Link;
  else e.Kind = HostKind::Other;
  e.ReadOnly = !(st.st_mode & S_IWUSR);
  e.Size = static_cast<uint32_t>(st.st_size);
  return e;
}

// Holds a file just made: a lock of this process's that a cleaner looking
// for leftovers respects. The file may have been taken for a leftover and
// removed between its making and the lock: then it is not held (false).
bool Hold(int fd, const std::string& path) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return true;  // a file system without locks: nothing to hold, nothing to respect
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

HostEntry HostFileInfo(const std::string& path, bool follow) {
  struct stat st;
  if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) return HostEntry{};
  return EntryOf(st);
}

bool HostFindName(const std::string& dir, const std::string& name, std::string& found) {
  struct stat st;
  if (lstat((dir + "/" + name).c_str(), &st) == 0) {  // the name as written is there
    found = name;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n == name) {
      found = n;
      ok = true;
      break;
    }
    if (!ok && SameNameAnyCase(n, name)) {
      found = n;
      ok = true;
    }
  }
  closedir(d);
  return ok;
}

bool HostListFolder(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  return true;
}

std::string HostRealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string r = real;
  std::free(real);
  return r;
}

int HostOpenFile(const std::string& path, HostOpen mode, HostFileError& error) {
  int flags = O_RDONLY;
  switch (mode) {
    case HostOpen::Read: flags = O_RDONLY; break;
    case HostOpen::Write: flags = O_WRONLY; break;
    case HostOpen::ReadWrite: flags = O_RDWR; break;
    case HostOpen::Create: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case HostOpen::CreateNew: flags = O_RDWR | O_CREAT | O_EXCL; break;
  }
  error = HostFileError::None;
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == ENOENT ? HostFileError::NotFound : errno == EEXIST ? HostFileError::Exists : HostFileError::Denied;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = HostFileError::Denied;
    return -1;
  }
  const int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (mode == HostOpen::CreateNew && !Hold(fd, path)) {
    close(fd);
    error = HostFileError::Exists;  // taken for a leftover meanwhile: the caller takes another name
    return -1;
  }
  return fd;
}

int64_t HostReadFile(int file, void* buffer, size_t count) {
  ssize_t n;
  do {
    n = read(file, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t HostWriteFile(int file, const void* data, size_t count) { return write(file, data, count); }

int64_t HostSeekFile(int file, int64_t offset, int whence) {
  return lseek(file, static_cast<off_t>(offset), whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
}

bool HostCloseFile(int file) { return close(file) == 0; }

bool HostRemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool HostRenameFile(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

bool HostRemoveUnheldFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st, named;
  bool removed = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Still the file that was opened: remove it while it is held here.
    removed = lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino &&
              unlink(path.c_str()) == 0;
  }
  close(fd);
  return removed;
}

int HostDuplicateFile(int file) { return fcntl(file, F_DUPFD_CLOEXEC, 0); }

int HostScratchFile() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp && *tmp ? tmp : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd < 0) {
    std::string path = dir + "/quilmara-scratch-XXXXXX";
    fd = mkstemp(path.data());
    if (fd >= 0) unlink(path.c_str());
  }
  return fd;
}

unsigned HostProcessNumber() { return static_cast<unsigned>(getpid()); }
