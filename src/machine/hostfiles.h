// The host's file system under the DOS drives, as the machine's DOS uses it:
// what an entry is, the names of a folder, opening, reading, writing and
// closing regular files, removing and renaming them. The machine declares
// these; the host defines them (host/files.cpp). Paths are host paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class HostKind : uint8_t { Missing, Regular, Directory, Link, Other };

struct HostEntry {
  HostKind Kind = HostKind::Missing;
  bool ReadOnly = false;  // the owner may not write it
  uint32_t Size = 0;
};

// What is at Path: with Follow the entry a link leads to, without it the
// link itself.
HostEntry HostFileInfo(const std::string& path, bool follow);
// The entry of the host folder Dir named Name: the name as written when it is
// there, else one that differs only in case; false when there is none.
bool HostFindName(const std::string& dir, const std::string& name, std::string& found);
// The names of a host folder, without "." and ".."; false when it cannot be read.
bool HostListFolder(const std::string& dir, std::vector<std::string>& names);
// The host's own name for a path, links resolved; empty when it has none.
std::string HostRealPath(const std::string& path);

enum class HostOpen : uint8_t {
  Read,
  Write,
  ReadWrite,
  Create,     // read and write, made anew or emptied
  // Read and write, made anew; refused when the name is there. The file is
  // held (a lock of this process's) for as long as a handle of it is open,
  // so that no other process takes it for one a killed process left.
  CreateNew,
};
enum class HostFileError : uint8_t { None, NotFound, Exists, Denied };

// Opens a regular file without ever waiting (a FIFO or a device would make a
// plain open wait, and is refused as Denied); the file then blocks as usual.
// A handle of 0 or more, or -1 with the reason in Error.
int HostOpenFile(const std::string& path, HostOpen mode, HostFileError& error);
// Reads up to Count bytes: the count read, 0 at the end, -1 on an error.
int64_t HostReadFile(int file, void* buffer, size_t count);
// Writes as write(2) does: the count written, or -1 with errno set.
int64_t HostWriteFile(int file, const void* data, size_t count);
// Moves the file position (Whence 0 from the start, 1 from here, 2 from the
// end); the new position, or -1.
int64_t HostSeekFile(int file, int64_t offset, int whence);
// Closes the file; false when the host reports an error.
bool HostCloseFile(int file);
bool HostRemoveFile(const std::string& path);
// Removes the regular file at Path unless a process holds it (CreateNew):
// false when it stays or cannot be removed. Never waits.
bool HostRemoveUnheldFile(const std::string& path);
// A second handle of an open file, which holds it as the first does; -1
// when none can be made.
int HostDuplicateFile(int file);
bool HostRenameFile(const std::string& from, const std::string& to);
// A scratch file in the host's temporary folder, open for reading and
// writing, that no name leads to and that is gone once closed; -1 when none
// can be made.
int HostScratchFile();
// A number of this process, different for processes running side by side.
unsigned HostProcessNumber();
