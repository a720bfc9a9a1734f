// DOS file services on the host: drives and 8.3 names mapped onto host
// directories, file handles, attributes, directory search, current drive and
// directory. Every call returns a DOS error code, 0 when it succeeded.
//
// DOS sees only the regular files and the directories of a drive: any other
// host entry (a FIFO, a device, a socket) is not there for it, and nothing is
// ever opened in a way that could wait. Nothing outside the drives' host
// folders is written, made, renamed or deleted: a name that leads out of its
// drive through a link is answered as if it were not there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// DOS error codes.
inline constexpr uint16_t DosOk = 0;
inline constexpr uint16_t DosFileNotFound = 2;
inline constexpr uint16_t DosPathNotFound = 3;
inline constexpr uint16_t DosTooManyFiles = 4;
inline constexpr uint16_t DosAccessDenied = 5;
inline constexpr uint16_t DosInvalidHandle = 6;
inline constexpr uint16_t DosInvalidDrive = 15;
inline constexpr uint16_t DosNoMoreFiles = 18;
inline constexpr uint16_t DosSeekError = 25;
inline constexpr uint16_t DosWriteFault = 29;
inline constexpr uint16_t DosReadFault = 30;

// File attributes.
inline constexpr uint8_t AttrReadOnly = 0x01;
inline constexpr uint8_t AttrHidden = 0x02;
inline constexpr uint8_t AttrSystem = 0x04;
inline constexpr uint8_t AttrVolumeLabel = 0x08;
inline constexpr uint8_t AttrDirectory = 0x10;
inline constexpr uint8_t AttrArchive = 0x20;
inline constexpr uint8_t AttrAnyFile = 0x3F;

// Open modes.
inline constexpr uint8_t DosReadOnly = 0;
inline constexpr uint8_t DosWriteOnly = 1;
inline constexpr uint8_t DosReadWrite = 2;

// Seek origins.
inline constexpr uint8_t DosSeekStart = 0;
inline constexpr uint8_t DosSeekCurrent = 1;
inline constexpr uint8_t DosSeekEnd = 2;

// One directory search, from DosFindFirst to its last DosFindNext.
struct DosSearch {
  struct Match {
    std::string Name;  // the DOS name, in capitals
    uint8_t Attr = 0;
    uint32_t Size = 0;
  };
  std::vector<Match> Matches;
  size_t Next = 0;
  // The current match.
  std::string Name;
  uint8_t Attr = 0;
  uint32_t Size = 0;
};

// The fault switch: when FailAt is n > 0, the n-th file operation from now
// (counting create, open, read, write, seek, close, delete and rename) fails.
// A test spares the font file, which every text drawn reads.
struct DosFaultSwitch {
  int64_t FailAt = 0;
  int64_t Count = 0;
  int16_t Spare = -1;  // operations on this open file are neither counted nor failed
};

// The host's write call, write(2), through which every byte written reaches a
// host file. A test may put another in its place, one that answers as write(2)
// does (the count written, or -1 with errno set), to see a full disk.
using HostWriteCall = int64_t (*)(int fd, const void* data, size_t count);
// The same for the host's close call: true when the host reports no error.
using HostCloseCall = bool (*)(int fd);

// A short name DOS gives a host file whose own name is no 8.3 name, as VFAT
// gives a long name its short one (DosNameOfHostFile).
struct DosAlias {
  std::string HostDir;   // the host folder, links resolved
  std::string DosName;   // the 8.3 name, in capitals
  std::string HostName;  // the file's own name there
};

struct DosState {
  uint8_t CurrentDrive = 2;        // 0 is A:
  std::string CurrentDir[26];      // per drive, without the drive and the leading backslash
  DosFaultSwitch Faults;
  HostWriteCall HostWrite = nullptr;  // nullptr: write(2) itself
  HostCloseCall HostClose = nullptr;  // nullptr: close(2) itself
  std::vector<DosAlias> Aliases;   // the short names given so far
};

extern DosState Dos;

uint16_t DosGetAttributes(std::string_view path, uint8_t& attr);
uint16_t DosCreate(std::string_view path, int16_t& handle);
// Whether DosCreate could make the file Path, without making it: the name,
// the directories on the way and an entry already there are checked as
// DosCreate checks them, and a temporary file (DosCreateTemp) is made in
// the directory, closed and deleted, so that no file of that name ever
// appears before a save puts the complete one there. DosOk, or the error
// DosCreate would give.
uint16_t DosTestCreate(std::string_view path);
uint16_t DosOpen(std::string_view path, uint8_t mode, int16_t& handle);
// Reads up to count bytes; fewer at the end of the file, with no error.
uint16_t DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t& got);
// Writes count bytes. They are passed on to the host behind the program's
// back, as a disk cache does: a full disk shows as an error of a later write,
// seek, read or of the close.
uint16_t DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t& written);
uint16_t DosSeek(int16_t handle, int32_t offset, uint8_t origin, int32_t& position);
// Closes the handle. An error of the host's close counts only for a file
// that was written to (DosWriteFault): of one that was only read nothing
// can be lost.
uint16_t DosClose(int16_t handle);
uint16_t DosDelete(std::string_view path);
// Renames a file; fails with DosAccessDenied when the new name exists.
uint16_t DosRename(std::string_view from, std::string_view to);
// Puts the file From in the place of the file To in one step: To is replaced
// as a whole or not at all.
uint16_t DosReplace(std::string_view from, std::string_view to);
// Creates a new file beside the file Path names (in its directory), with a
// name of the form ~QMxxxxx.TMP (five hex digits) that no file there has yet,
// open for reading and writing; Made gets its DOS path. A save writes there
// first and puts the file in the place of the one it saves only when it is
// complete. The file is held from now until it is renamed or deleted (also
// after its handle is closed), so that DosDeleteLeftover leaves it alone.
uint16_t DosCreateTemp(std::string_view path, std::string& made, int16_t& handle);
// True for a name of the form DosCreateTemp gives its files (no directory).
bool DosIsTempName(std::string_view name);
// Deletes a temporary file that a save left behind (killed while it wrote),
// unless it is one a save still writes, of this process or another: then
// DosAccessDenied, and the file stays.
uint16_t DosDeleteLeftover(std::string_view path);
// The mask that finds the files DosCreateTemp makes.
inline constexpr char DosTempMask[] = "~QM?????.TMP";
// Creates a scratch file of the program's own in the host's temporary
// directory, open for reading and writing. It has no name any user file or
// setting could share, and it is gone as soon as it is closed (or the
// process ends).
uint16_t DosCreateScratch(int16_t& handle);
// The full DOS name of a path, as DOS's TRUENAME gives it: the drive, the
// directories from the root in capitals and the last name as written (cut to
// 8.3), "C:\SUB\PIC.GSG". The directories on the way must exist; the
// file need not.
uint16_t DosFullName(std::string_view path, std::string& full);
// True when the two paths lead to one entry of one host folder, or would once
// it is made: also through another drive letter or a linked folder.
bool DosSameFile(std::string_view a, std::string_view b);
// Finds the entries of a folder that match the mask, the last name of the
// path (DOS wildcards); a path that ends in a separator, "." or ".." has no
// mask and finds nothing.
uint16_t DosFindFirst(std::string_view mask, uint8_t attr, DosSearch& search);
uint16_t DosFindNext(DosSearch& search);
// The current directory of a drive (0 the current drive, 1 A:, 2 B: ...),
// without the drive and the leading backslash, as DOS gives it.
uint16_t DosGetCurrentDir(uint8_t drive, std::string& dir);
uint8_t DosGetDrive();
uint16_t DosSetDrive(uint8_t drive);
uint16_t DosChangeDir(std::string_view path);

// The DOS name of a host file opened from outside the program (its command
// line, a file dropped on its window), so that the program reads it, and
// writes it back, through DOS like any other: the drive whose host folder
// holds it (the most nested one), reached through folders of 8.3 names, or
// else a drive the platform maps onto its folder for the rest of the run
// (the highest letter without a folder, from Z: down; one mapped before for
// the same folder is taken again). A file whose host name is no 8.3 name gets
// a short name as VFAT gives one (My Drawing.gsg is MYDRAWIN.GSG, or
// MYDRAW~1.GSG when that name is taken there), which DOS finds it by and lists
// it under from then on. DosPath is the name alone when the file is in the
// current directory of the current drive, else the full DOS name
// ("Z:\MYDRAWIN.GSG"). DosFileNotFound when the host path is no regular file;
// DosInvalidDrive when a drive is needed and no letter is free.
uint16_t DosNameOfHostFile(const std::string& hostPath, std::string& dosPath);
// The base of a host file's name (its last extension taken off) in the form
// of a DOS name: capitals, digits, "_" and "-" only, the first 8 of them;
// empty when none is left ("My Photo.png" gives MYPHOTO).
std::string DosBaseOfHostName(std::string_view hostName);

// Text-file lines: reads one line (ended by CR LF, LF or CR) keeping at most
// max bytes of it; false at the end of the file or on an error.
bool DosReadLine(int16_t handle, std::string& line, size_t max);

// How many DOS file handles are open (tests check that none is left).
int DosOpenHandles();
// Called when a fresh platform starts: closes every open handle.
void DosCloseAllHandles();

// The names of DOS files that the file services (dos.cpp) and the DOS names
// of host files (dosnames.cpp) share.
namespace dosnames {

// S in capitals.
std::string Upper(std::string s);
// A character a DOS name may hold.
bool ValidNameChar(unsigned char c);
// Splits an 8.3 component into name and extension and checks it; DOS cuts a
// longer name to 8 and an extension to 3 characters. False when it is no name.
bool ToDosName(std::string_view comp, std::string& out);
// A host name that DOS can show: a valid 8.3 name, not cut.
bool IsDosName(const std::string& host);
// The host name of the file that has the short name Dos (in capitals) in the
// host folder Dir; false when none has.
bool FindAlias(const std::string& dir, const std::string& dos, std::string& found);
// The components of a path, parted at either separator.
void SplitComponents(std::string_view s, std::vector<std::string_view>& parts);
// The real host path Real is Root or lies inside it.
bool Within(const std::string& real, const std::string& root);

}  // namespace dosnames
