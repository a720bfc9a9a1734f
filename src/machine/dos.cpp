// DOS file services over the host's file system (machine/hostfiles.h):
// drive letters and 8.3 names resolved case-insensitively inside each
// drive's host folder, file handles with a cache that reads ahead and writes
// behind, attributes, directory search with DOS wildcards.
#include "machine/dos.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "machine/config.h"
#include "machine/hostcalls.h"
#include "machine/hostfiles.h"

DosState Dos;

using namespace dosnames;

namespace {

struct OpenFile {
  int Fd = -1;
  std::unique_ptr<uint8_t[]> Ahead;  // kReadAhead bytes of room for what is read ahead of the program
  size_t AheadSize = 0;          // the bytes read from the host ahead of the program
  size_t AheadPos = 0;           // the next of them the program reads
  std::vector<uint8_t> Pending;  // bytes written but not yet passed to the host
  bool Failed = false;           // passing them on failed: the file is damaged
  bool Written = false;          // bytes were written to it
  bool Sought = false;           // a seek came last: the next read ahead is short
};

constexpr size_t kWriteBehind = 64 * 1024;
constexpr size_t kReadAhead = 64 * 1024;
// After a seek only a sector is read ahead (or what the read asks for, if
// more): a file read at places here and there (the font, a glyph at a time)
// is not read 64 KB for each place.
constexpr size_t kSector = 512;

// Gives back to the host file the bytes read ahead that the program has not
// read, before the file position matters to anything else.
void DropAhead(OpenFile& f) {
  const size_t unread = f.AheadSize - f.AheadPos;
  if (unread > 0) HostSeekFile(f.Fd, -static_cast<int64_t>(unread), 1);
  f.AheadSize = 0;
  f.AheadPos = 0;
}

// The rooms for reading ahead that closed files gave back, for the next
// files: a file opened and read costs no new memory.
std::vector<std::unique_ptr<uint8_t[]>>& SpareRooms() {
  static std::vector<std::unique_ptr<uint8_t[]>> spare;
  return spare;
}

uint8_t* AheadRoom(OpenFile& f) {
  if (!f.Ahead) {
    if (SpareRooms().empty()) {
      f.Ahead.reset(new uint8_t[kReadAhead]);
    } else {
      f.Ahead = std::move(SpareRooms().back());
      SpareRooms().pop_back();
    }
  }
  return f.Ahead.get();
}

// The host's write call, or the one a test put in its place.
int64_t HostWrite(int fd, const void* data, size_t count) {
  if (Dos.HostWrite) return Dos.HostWrite(fd, data, count);
  return HostWriteFile(fd, data, count);
}

// Passes the bytes written so far on to the host file, as a disk cache
// writes them behind; false when they could not all be written (a full disk,
// a file-size limit, an I/O error).
bool Flush(OpenFile& f) {
  size_t done = 0;
  while (done < f.Pending.size()) {
    int64_t n = HostWrite(f.Fd, f.Pending.data() + done, f.Pending.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      f.Failed = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  f.Pending.clear();
  return !f.Failed;
}

std::map<int16_t, OpenFile>& Handles() {
  static std::map<int16_t, OpenFile> handles;
  return handles;
}

// The temporary files of saves under way, by host path: each held by a
// handle of its own from DosCreateTemp until it is renamed or deleted, so
// that no other program takes it for one a killed save left behind.
std::map<std::string, int>& HeldTemps() {
  static std::map<std::string, int> held;
  return held;
}

void LetGo(const std::string& host) {
  auto it = HeldTemps().find(host);
  if (it == HeldTemps().end()) return;
  HostCloseFile(it->second);
  HeldTemps().erase(it);
}

// The fault switch: true when this operation is the one that must fail.
bool Fault(int16_t handle = -1) {
  if (Dos.Faults.FailAt <= 0 || (handle >= 0 && handle == Dos.Faults.Spare)) return false;
  return ++Dos.Faults.Count == Dos.Faults.FailAt;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

bool IsHostDir(const std::string& path) { return HostFileInfo(path, true).Kind == HostKind::Directory; }

struct Resolved {
  std::string Host;              // the host path
  uint8_t Drive = 0;
  std::vector<std::string> Dos;  // the DOS components from the root, in capitals
  std::string Last;              // the last of them as written
  bool Exists = false;           // the last component names an existing entry
};

// Resolves a DOS path onto the host. The directories on the way must exist;
// the last component may be missing when allowMissing is set.
uint16_t Resolve(std::string_view path, bool allowMissing, Resolved& out, bool lastIsMask = false) {
  uint8_t drive = Dos.CurrentDrive;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(rest[0])) - 'A');
    rest.remove_prefix(2);
  }
  if (drive >= 26 || Machine.Drives[drive].empty()) return DosPathNotFound;
  out.Drive = drive;
  std::vector<std::string_view> comps;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) SplitComponents(Dos.CurrentDir[drive], comps);
  SplitComponents(rest, comps);
  std::vector<std::string> dos;
  for (size_t i = 0; i < comps.size(); ++i) {
    const std::string_view c = comps[i];
    bool last = i + 1 == comps.size();
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!dos.empty()) dos.pop_back();
      continue;
    }
    std::string name;
    if (last && lastIsMask) name.assign(c);
    else if (!ToDosName(c, name)) return last ? DosFileNotFound : DosPathNotFound;
    dos.push_back(std::move(name));
  }
  std::string host = Machine.Drives[drive];
  out.Exists = true;
  for (size_t i = 0; i < dos.size(); ++i) {
    bool last = i + 1 == dos.size();
    if (last && lastIsMask) {
      out.Exists = false;
      host += "/" + dos[i];
      break;
    }
    std::string found;
    if (HostFindName(host, dos[i], found) || FindAlias(host, Upper(dos[i]), found)) {
      host += "/" + found;
      if (!last && !IsHostDir(host)) return DosPathNotFound;
    } else if (last && allowMissing) {
      host += "/" + dos[i];
      out.Exists = false;
    } else {
      return last ? DosFileNotFound : DosPathNotFound;
    }
  }
  out.Host = host;
  out.Last = dos.empty() ? "" : dos.back();
  for (auto& d : dos) d = Upper(d);
  out.Dos = dos;
  return DosOk;
}

std::string ParentOf(const std::string& host) { return host.substr(0, host.rfind('/')); }

// What may be written, made, renamed or deleted: an entry inside its drive's
// host folder, reached through no link that leads out of it; a link itself
// only when its target lies inside the drive too. A missing entry is judged by
// the folder it would be made in. DosFileNotFound or DosPathNotFound, as for a
// name that is not there, when the entry lies elsewhere.
uint16_t InsideDrive(const Resolved& r) {
  // The drive's own real path, found again only when the drive is another.
  static std::string drives[26], roots[26];
  if (drives[r.Drive] != Machine.Drives[r.Drive] || roots[r.Drive].empty()) {
    drives[r.Drive] = Machine.Drives[r.Drive];
    roots[r.Drive] = HostRealPath(drives[r.Drive]);
  }
  const std::string& root = roots[r.Drive];
  if (HostFileInfo(r.Host, false).Kind != HostKind::Missing)
    return Within(HostRealPath(r.Host), root) ? DosOk : DosFileNotFound;
  return Within(HostRealPath(ParentOf(r.Host)), root) ? DosOk : DosPathNotFound;
}

// The entries DOS sees: regular files and directories.
bool DosVisible(const HostEntry& e) { return e.Kind == HostKind::Regular || e.Kind == HostKind::Directory; }

// Resolves the path of a file to be made or made anew: inside its drive, a
// missing name or a regular file that is not read-only.
uint16_t ResolveNewFile(std::string_view path, Resolved& r) {
  uint16_t err = Resolve(path, true, r);
  if (err) return err == DosFileNotFound ? DosPathNotFound : err;
  if (r.Dos.empty()) return DosAccessDenied;
  if (uint16_t outside = InsideDrive(r)) return outside;
  const HostEntry e = HostFileInfo(r.Host, true);
  if (e.Kind != HostKind::Missing && (e.Kind != HostKind::Regular || e.ReadOnly)) return DosAccessDenied;
  return DosOk;
}

uint8_t AttributesOf(const HostEntry& e) {
  if (e.Kind == HostKind::Directory) return AttrDirectory;
  return static_cast<uint8_t>(AttrArchive | (e.ReadOnly ? AttrReadOnly : 0));
}

int16_t NewHandle(int fd) {
  int16_t h = 5;
  while (Handles().count(h)) ++h;
  if (h > 254) return -1;
  Handles()[h] = OpenFile{fd};
  return h;
}

// Gives an open host file a DOS handle; DosTooManyFiles when none is free.
uint16_t TakeHandle(int fd, int16_t& handle) {
  handle = NewHandle(fd);
  if (handle >= 0) return DosOk;
  HostCloseFile(fd);
  return DosTooManyFiles;
}

OpenFile* Find(int16_t handle) {
  auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : &it->second;
}

// DOS wildcard matching of a name against a mask, field by field as DOS does:
// '*' fills the rest of its field with '?', and '?' matches any character or none.
bool MatchMask(const std::string& mask, const std::string& name) {
  auto fields = [](const std::string& s, std::string& n, std::string& e) {
    size_t dot = s.find('.');
    n = s.substr(0, dot);
    e = dot == std::string::npos ? "" : s.substr(dot + 1);
  };
  auto expand = [](std::string f, size_t width) {
    size_t star = f.find('*');
    if (star != std::string::npos) f = f.substr(0, star) + std::string(width, '?');
    f.resize(width, ' ');
    return f.substr(0, width);
  };
  std::string mn, me, nn, ne;
  fields(mask, mn, me);
  fields(name, nn, ne);
  std::string m = expand(Upper(mn), 8) + expand(Upper(me), 3);
  std::string n = expand(Upper(nn), 8) + expand(Upper(ne), 3);
  for (size_t i = 0; i < 11; ++i)
    if (m[i] != '?' && m[i] != n[i]) return false;
  return true;
}

// Renames a host file for DosRename and DosReplace; the change is announced.
// A temporary file that is renamed is no longer held.
uint16_t Renamed(const std::string& from, const std::string& to) {
  const bool done = HostRenameFile(from, to);
  if (done) LetGo(from);
  const bool kept = HostFilesChanged();
  return done && kept ? DosOk : DosAccessDenied;
}

}  // namespace

uint16_t DosGetAttributes(std::string_view path, uint8_t& attr) {
  Resolved r;
  if (path.empty()) return DosFileNotFound;
  uint16_t err = Resolve(path, false, r);
  if (err) return err;
  const HostEntry e = HostFileInfo(r.Host, true);
  if (!DosVisible(e)) return DosFileNotFound;
  attr = AttributesOf(e);
  return DosOk;
}

uint16_t DosCreate(std::string_view path, int16_t& handle) {
  if (Fault()) return DosAccessDenied;
  Resolved r;
  if (uint16_t err = ResolveNewFile(path, r)) return err;
  HostFileError why;
  const int fd = HostOpenFile(r.Host, HostOpen::Create, why);
  if (fd < 0) return why == HostFileError::NotFound ? DosPathNotFound : DosAccessDenied;
  return TakeHandle(fd, handle);
}

uint16_t DosOpen(std::string_view path, uint8_t mode, int16_t& handle) {
  if (Fault()) return DosAccessDenied;
  Resolved r;
  uint16_t err = Resolve(path, false, r);
  if (err) return err;
  const HostEntry e = HostFileInfo(r.Host, true);
  if (!DosVisible(e)) return DosFileNotFound;
  if (e.Kind == HostKind::Directory) return DosAccessDenied;
  if (mode != DosReadOnly) {
    if (e.ReadOnly) return DosAccessDenied;
    if (uint16_t outside = InsideDrive(r)) return outside;
  }
  HostFileError why;
  const int fd = HostOpenFile(r.Host, mode == DosReadOnly ? HostOpen::Read : mode == DosWriteOnly ? HostOpen::Write : HostOpen::ReadWrite, why);
  if (fd < 0) return DosAccessDenied;
  return TakeHandle(fd, handle);
}

uint16_t DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t& got) {
  got = 0;
  OpenFile* f = Find(handle);
  if (!f) return DosInvalidHandle;
  if (Fault(handle)) return DosReadFault;
  if (!f->Pending.empty() && !Flush(*f)) return DosReadFault;
  auto* out = static_cast<uint8_t*>(buffer);
  // Reads go through a read-ahead buffer, as a disk cache reads whole tracks.
  while (got < count) {
    if (f->AheadPos == f->AheadSize) {
      const size_t ahead = f->Sought ? std::clamp<size_t>(count - got, kSector, kReadAhead) : kReadAhead;
      f->Sought = false;
      f->AheadPos = 0;
      const int64_t n = HostReadFile(f->Fd, AheadRoom(*f), ahead);
      f->AheadSize = n > 0 ? static_cast<size_t>(n) : 0;
      if (n < 0) return DosReadFault;
      if (n == 0) break;
    }
    const size_t take = std::min<size_t>(count - got, f->AheadSize - f->AheadPos);
    std::memcpy(out + got, f->Ahead.get() + f->AheadPos, take);
    f->AheadPos += take;
    got = static_cast<uint16_t>(got + take);
  }
  return DosOk;
}

uint16_t DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t& written) {
  written = 0;
  OpenFile* f = Find(handle);
  if (!f) return DosInvalidHandle;
  if (Fault(handle) || f->Failed) return DosWriteFault;
  DropAhead(*f);
  f->Written = true;
  const auto* in = static_cast<const uint8_t*>(buffer);
  f->Pending.insert(f->Pending.end(), in, in + count);
  if (f->Pending.size() >= kWriteBehind && !Flush(*f)) return DosWriteFault;
  written = count;
  return DosOk;
}

uint16_t DosSeek(int16_t handle, int32_t offset, uint8_t origin, int32_t& position) {
  OpenFile* f = Find(handle);
  if (!f) return DosInvalidHandle;
  if (Fault(handle)) return DosAccessDenied;
  if (!f->Pending.empty() && !Flush(*f)) return DosWriteFault;
  DropAhead(*f);
  const int whence = origin == DosSeekStart ? 0 : origin == DosSeekCurrent ? 1 : 2;
  const int64_t p = HostSeekFile(f->Fd, offset, whence);
  if (p < 0) return DosSeekError;
  f->Sought = true;
  position = static_cast<int32_t>(p);
  return DosOk;
}

uint16_t DosClose(int16_t handle) {
  OpenFile* f = Find(handle);
  if (!f) return DosInvalidHandle;
  bool fault = Fault(handle);
  bool flushed = f->Pending.empty() ? !f->Failed : Flush(*f);
  const bool closed = (Dos.HostClose ? Dos.HostClose(f->Fd) : HostCloseFile(f->Fd)) || !f->Written;
  if (f->Ahead) SpareRooms().push_back(std::move(f->Ahead));
  Handles().erase(handle);
  const bool kept = HostFilesChanged();
  if (fault) return DosAccessDenied;
  return closed && flushed && kept ? DosOk : DosWriteFault;
}

uint16_t DosDelete(std::string_view path) {
  Resolved r;
  const uint16_t err = Resolve(path, false, r);
  if (err == DosOk) LetGo(r.Host);  // a file to be deleted is held no more, gone or not
  if (Fault()) return DosAccessDenied;
  if (err) return err;
  if (uint16_t outside = InsideDrive(r)) return outside;
  const HostEntry e = HostFileInfo(r.Host, true);
  if (!DosVisible(e)) return DosFileNotFound;
  if (e.Kind == HostKind::Directory || e.ReadOnly) return DosAccessDenied;
  const bool gone = HostRemoveFile(r.Host);
  if (gone) LetGo(r.Host);
  const bool kept = HostFilesChanged();
  return gone && kept ? DosOk : DosAccessDenied;
}

uint16_t DosDeleteLeftover(std::string_view path) {
  if (Fault()) return DosAccessDenied;
  Resolved r;
  uint16_t err = Resolve(path, false, r);
  if (err) return err;
  if (uint16_t outside = InsideDrive(r)) return outside;
  if (HeldTemps().count(r.Host) || HostFileInfo(r.Host, false).Kind != HostKind::Regular) return DosAccessDenied;
  const bool gone = HostRemoveUnheldFile(r.Host);
  HostFilesChanged();
  return gone ? DosOk : DosAccessDenied;
}

uint16_t DosRename(std::string_view from, std::string_view to) {
  if (Fault()) return DosAccessDenied;
  Resolved a, b;
  uint16_t err = Resolve(from, false, a);
  if (err) return err;
  err = Resolve(to, true, b);
  if (err) return err == DosFileNotFound ? DosPathNotFound : err;
  if (uint16_t outside = InsideDrive(a)) return outside;
  if (uint16_t outside = InsideDrive(b)) return outside == DosFileNotFound ? DosAccessDenied : outside;
  if (b.Exists || a.Drive != b.Drive) return DosAccessDenied;
  return Renamed(a.Host, b.Host);
}

uint16_t DosReplace(std::string_view from, std::string_view to) {
  if (Fault()) return DosAccessDenied;
  Resolved a, b;
  uint16_t err = Resolve(from, false, a);
  if (err) return err;
  err = Resolve(to, true, b);
  if (err) return err == DosFileNotFound ? DosPathNotFound : err;
  if (uint16_t outside = InsideDrive(a)) return outside;
  if (uint16_t outside = InsideDrive(b)) return outside;
  if (HostFileInfo(a.Host, true).Kind != HostKind::Regular) return DosFileNotFound;
  const HostEntry there = HostFileInfo(b.Host, false);
  if (b.Exists && there.Kind != HostKind::Missing && (there.Kind != HostKind::Regular || there.ReadOnly)) {
    // Only a regular file is replaced, or a link inside the drive to one.
    const HostEntry target = HostFileInfo(b.Host, true);
    if (there.Kind != HostKind::Link || target.Kind != HostKind::Regular || target.ReadOnly) return DosAccessDenied;
  }
  return Renamed(a.Host, b.Host);
}

uint16_t DosTestCreate(std::string_view path) {
  Resolved r;
  if (uint16_t err = ResolveNewFile(path, r)) return err;
  std::string temp;
  int16_t h = -1;
  if (const uint16_t made = DosCreateTemp(path, temp, h)) return made;
  const uint16_t closed = DosClose(h);
  DosDelete(temp);  // one that stays is a leftover, which the next use of the directory removes
  return closed;
}

uint16_t DosCreateTemp(std::string_view path, std::string& made, int16_t& handle) {
  if (Fault()) return DosAccessDenied;
  const size_t cut = path.find_last_of("\\/:");
  const std::string dir(path.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
  static unsigned serial = HostProcessNumber() * 7919u;
  for (int tries = 0; tries < 1000; ++tries) {
    char name[16];
    std::snprintf(name, sizeof name, "~QM%05X.TMP", (++serial) & 0xFFFFFu);
    Resolved r;
    uint16_t err = Resolve(dir + name, true, r);
    if (err) return err == DosFileNotFound ? DosPathNotFound : err;
    if (r.Exists) continue;
    if (uint16_t outside = InsideDrive(r)) return outside;
    HostFileError why;
    const int fd = HostOpenFile(r.Host, HostOpen::CreateNew, why);
    if (fd < 0 && why == HostFileError::Exists) continue;
    if (fd < 0) return why == HostFileError::NotFound ? DosPathNotFound : DosAccessDenied;
    made = dir + name;
    const int hold = HostDuplicateFile(fd);
    if (const uint16_t err = TakeHandle(fd, handle)) {
      if (hold >= 0) HostCloseFile(hold);
      HostRemoveFile(r.Host);
      return err;
    }
    if (hold >= 0) HeldTemps()[r.Host] = hold;
    return DosOk;
  }
  return DosAccessDenied;
}

bool DosIsTempName(std::string_view name) {
  if (name.size() != 12 || name.substr(0, 3) != "~QM" || name.substr(8) != ".TMP") return false;
  for (char c : name.substr(3, 5))
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

uint16_t DosFullName(std::string_view path, std::string& full) {
  Resolved r;
  uint16_t err = Resolve(path, true, r);
  if (err) return err == DosFileNotFound ? DosPathNotFound : err;
  full = std::string(1, static_cast<char>('A' + r.Drive)) + ":";
  for (size_t i = 0; i < r.Dos.size(); ++i) full += "\\" + (i + 1 == r.Dos.size() ? r.Last : r.Dos[i]);
  if (r.Dos.empty()) full += "\\";
  return DosOk;
}

bool DosSameFile(std::string_view a, std::string_view b) {
  Resolved ra, rb;
  if (Resolve(a, true, ra) != DosOk || Resolve(b, true, rb) != DosOk || ra.Dos.empty() || rb.Dos.empty())
    return false;
  const std::string dirA = HostRealPath(ParentOf(ra.Host)), dirB = HostRealPath(ParentOf(rb.Host));
  if (dirA.empty() || dirA != dirB || ra.Exists != rb.Exists) return false;
  const std::string nameA = ra.Host.substr(ra.Host.rfind('/') + 1), nameB = rb.Host.substr(rb.Host.rfind('/') + 1);
  // An entry that is there goes by its host name; one not yet made by its DOS
  // name, which finds whichever of them is made first.
  return ra.Exists ? nameA == nameB : SameName(nameA, nameB);
}

uint16_t DosCreateScratch(int16_t& handle) {
  if (Fault()) return DosAccessDenied;
  const int fd = HostScratchFile();
  if (fd < 0) return DosAccessDenied;
  return TakeHandle(fd, handle);
}

uint16_t DosFindFirst(std::string_view mask, uint8_t attr, DosSearch& search) {
  search = DosSearch{};
  // A mask is the last name of the path: none after a separator, nor "." or
  // "..", which name folders, not names to look for in one.
  const size_t cut = mask.find_last_of("\\/:");
  const std::string_view last = cut == std::string_view::npos ? mask : mask.substr(cut + 1);
  if (last.empty() || last == "." || last == "..") return DosNoMoreFiles;
  Resolved r;
  uint16_t err = Resolve(mask, false, r, true);
  if (err) return err == DosFileNotFound ? DosNoMoreFiles : err;
  std::string pattern = r.Dos.empty() ? "*.*" : r.Dos.back();
  std::string dir = r.Host.substr(0, r.Host.rfind('/'));
  if (r.Dos.empty()) dir = r.Host;
  std::vector<std::string> names;
  if (!HostListFolder(dir, names)) return DosPathNotFound;
  for (const std::string& n : names) {
    if (!IsDosName(n) || !MatchMask(pattern, n)) continue;
    const HostEntry e = HostFileInfo(dir + "/" + n, true);
    if (!DosVisible(e)) continue;
    const uint8_t a = AttributesOf(e);
    if ((a & AttrDirectory) && !(attr & AttrDirectory)) continue;
    search.Matches.push_back({Upper(n), a, e.Size});
  }
  // The files known by a short name of DOS's own are listed under it.
  const std::string real = Dos.Aliases.empty() ? "" : HostRealPath(dir);
  for (const DosAlias& a : Dos.Aliases) {
    if (a.HostDir != real || !MatchMask(pattern, a.DosName)) continue;
    const HostEntry e = HostFileInfo(dir + "/" + a.HostName, true);
    std::string there;
    if (e.Kind != HostKind::Regular || HostFindName(dir, a.DosName, there)) continue;
    search.Matches.push_back({a.DosName, AttributesOf(e), e.Size});
  }
  std::sort(search.Matches.begin(), search.Matches.end(),
            [](const DosSearch::Match& x, const DosSearch::Match& y) { return x.Name < y.Name; });
  return DosFindNext(search) == DosOk ? DosOk : DosNoMoreFiles;
}

uint16_t DosFindNext(DosSearch& search) {
  if (search.Next >= search.Matches.size()) return DosNoMoreFiles;
  const DosSearch::Match& m = search.Matches[search.Next++];
  search.Name = m.Name;
  search.Attr = m.Attr;
  search.Size = m.Size;
  return DosOk;
}

uint16_t DosGetCurrentDir(uint8_t drive, std::string& dir) {
  uint8_t d = drive == 0 ? Dos.CurrentDrive : static_cast<uint8_t>(drive - 1);
  if (d >= 26 || Machine.Drives[d].empty()) return DosInvalidDrive;
  dir = Dos.CurrentDir[d];
  return DosOk;
}

uint8_t DosGetDrive() { return Dos.CurrentDrive; }

uint16_t DosSetDrive(uint8_t drive) {
  if (drive >= 26 || Machine.Drives[drive].empty()) return DosInvalidDrive;
  Dos.CurrentDrive = drive;
  return DosOk;
}

uint16_t DosChangeDir(std::string_view path) {
  if (path.empty()) return DosPathNotFound;
  Resolved r;
  uint16_t err = Resolve(path, false, r);
  if (err) return DosPathNotFound;
  if (!IsHostDir(r.Host)) return DosPathNotFound;
  std::string dir;
  for (size_t i = 0; i < r.Dos.size(); ++i) dir += (i ? "\\" : "") + r.Dos[i];
  Dos.CurrentDir[r.Drive] = dir;
  return DosOk;
}

bool DosReadLine(int16_t handle, std::string& line, size_t max) {
  line.clear();
  bool any = false;
  for (;;) {
    uint8_t c;
    uint16_t got = 0;
    if (DosRead(handle, &c, 1, got) != DosOk) return false;
    if (got == 0) return any;
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      // A CR ends the line; an LF right after it belongs to the same end.
      if (DosRead(handle, &c, 1, got) == DosOk && got == 1 && c != '\n') {
        if (OpenFile* f = Find(handle); f && f->AheadPos > 0) --f->AheadPos;
      }
      return true;
    }
    if (line.size() < max) line += static_cast<char>(c);
  }
}

int DosOpenHandles() { return static_cast<int>(Handles().size()); }

void DosCloseAllHandles() {
  for (auto& [handle, file] : Handles()) HostCloseFile(file.Fd);
  Handles().clear();
  for (auto& [path, fd] : HeldTemps()) HostCloseFile(fd);
  HeldTemps().clear();
}
