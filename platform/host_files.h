// Files on the host, named by DOS paths.
//
// Every name the programs use is a DOS path: "\" (or "/") separates names,
// ".\" or a path without a leading separator starts at the current directory,
// a drive prefix such as "C:" names the root directory. ResolveDosPath() finds
// the host path, name by name. A DOS name (a path typed, a path the programs
// hold in upper case, a file name of the programs) stands for an entry in any
// letter case: the one entry equal to it without regard to case is taken.
// The directories of a path as the user spelled it (NameMatch::Exact: a path
// of the command line) take the entry of exactly their name when there is
// one, and are matched as DOS names where there is none. Where two entries
// are equal to a name without regard to case (db and DB, INDEX.MME and
// index.mme) and neither was taken by its exact spelling, the name stands for
// neither: RunTimeError 75 with cause TwoNames, naming the two. A name not
// found keeps the spelling asked for, so a new file is created that way.
//
// Every operation that fails throws RunTimeError with the message-table number
// of the failure (see ErrorNumberForErrno) and the DOS path it was given. ENOENT is error 53 "File not
// found" when the file itself is missing and 76 "Path not found" when a
// directory of the path is. A path that holds a NUL byte names no file: the
// existence checks find nothing and every other operation is error 64.
//
// File is a plain owner of an open descriptor; it closes on destruction.
// Writes go straight to the descriptor (callers buffer: see BufferedWriter).
//
// Fault injection for tests: SetFaultHook() installs a function that is asked
// before every system call of this layer and may return an errno to fail it.
// Calls made by several threads at once ask it one at a time; it is set
// while no other thread runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

// How the names of a path are matched (see above). Exact applies to the
// directories of the path: every name of a path that ends in "\", every name
// but the last of one that does not (the last is then a file name of the
// programs, a DOS name).
enum class NameMatch { Dos, Exact };

// The host path of a DOS path (the file need not exist).
std::string ResolveDosPath(std::string_view dosPath, NameMatch match = NameMatch::Dos);

// A path in the DOS form the programs hold: "/" as "\", letters a-z in upper
// case.
std::string DosForm(std::string_view path);

// Many resolutions in a row (the checks of a path list, the locks of a run):
// while a KeptListings lives, a directory listed to match a name without
// regard to case is listed once, and the resolutions after it match names in
// that listing, so that paths under one parent list it once between them
// (a DOS name is always matched in a listing: another spelling of it may be
// there too). Only for a stretch that creates, renames and removes nothing, on one
// thread; one inside another adds nothing.
struct KeptListings {
    bool owner = false;
    KeptListings();
    ~KeptListings();
    KeptListings(const KeptListings&) = delete;
    KeptListings& operator=(const KeptListings&) = delete;
};

// Joins a DOS directory (ending in "\") and a file name.
std::string DosJoin(std::string_view directory, std::string_view fileName);

// The message-table number for an errno value. directoryMissing: the errno
// came from a lookup where a directory of the path did not exist.
int ErrorNumberForErrno(int errorNumber, bool directoryMissing = false);

struct File {
    int descriptor = -1;
    std::string hostPath;
    std::string dosPath;  // as the caller named it, for the error report

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();
    bool IsOpen() const { return descriptor >= 0; }
};

enum class OpenMode {
    Read,             // existing file, read only
    ReadWriteCreate,  // DOS binary access: read and write, created when missing
    CreateTruncate,   // a new file, write only (what stood under the name is removed)
    CreateReadWrite,  // as CreateTruncate, open for reading and writing
    Append,           // created when missing, writes go to the end
};

// Only regular files are opened; anything else (a directory, a FIFO, a
// device, a link to one) is error 75, refused before it is opened where it
// can be seen, and never waited for: the open does not block.
//   Read, ReadWriteCreate: an existing file is reached through symbolic links.
//   ReadWriteCreate, missing file: created as CreateTruncate creates.
//   CreateTruncate, CreateReadWrite: the entry under the name (a file, a symbolic or hard link)
//     is removed, then a new file is created exclusively, not through a link:
//     no other file is ever truncated or written through the name. Something
//     planted there in between is error 75; a directory there is error 75.
//   Append: a symbolic link under the name is error 75, not followed.
File OpenFile(std::string_view dosPath, OpenMode mode);

// An unnamed scratch file, read and write, in the directory of dosPath (the
// file named there is not touched): it has no name in any directory listing
// and is gone once closed, also when the program ends abruptly. Fails as a
// create in that directory does (76 missing directory, 70 refused access).
File OpenScratchFileBeside(std::string_view dosPath);

// Closes now and reports a failed close (delayed write errors).
void CloseFile(File& file);

std::int64_t FileLength(const File& file);

// Reads up to size bytes at offset; returns the count read (short at the end).
std::size_t ReadAt(const File& file, std::int64_t offset, void* buffer, std::size_t size);

// Reads up to size bytes at the file position; returns the count read.
std::size_t ReadSome(const File& file, void* buffer, std::size_t size);

// Writes all of the bytes at the file position / at offset, or throws.
void WriteAll(const File& file, const void* buffer, std::size_t size);
void WriteAllAt(const File& file, std::int64_t offset, const void* buffer, std::size_t size);

// fsync; a failure throws and must be taken as data lost.
void SyncFile(const File& file);

// Size of an existing file; -1 when it does not exist. Creates nothing.
std::int64_t FileSizeIfExists(std::string_view dosPath);

// True when the path names an existing directory.
bool DirectoryExists(std::string_view dosPath);

// Deletes a file; a missing file is error 53.
void DeleteFile(std::string_view dosPath);

// Deletes a file if it exists; returns whether it did.
bool DeleteFileIfExists(std::string_view dosPath);

// rename(2): replaces the target in one atomic step.
void RenameFile(std::string_view fromDosPath, std::string_view toDosPath);

// link(2). Returns false (without throwing) when the file system has no hard
// links (EPERM, EOPNOTSUPP, EXDEV, EMLINK), so the caller can copy instead.
bool LinkFile(std::string_view fromDosPath, std::string_view toDosPath);

// Copies a file's bytes into a new file (created as CreateTruncate creates)
// and fsyncs it.
void CopyFile(std::string_view fromDosPath, std::string_view toDosPath);

// fsync of a directory, after renames and links in it.
void SyncDirectory(std::string_view dosDirectory);

// Checks that find out whether a later call would succeed, without creating,
// truncating, changing or deleting any file. Each throws the RunTimeError
// that the call it stands for would throw (70 for a read-only file system or
// a lack of permission for the program's effective ids, 76 for a missing
// directory of the path).
//
// ReadableFileLength: the length of an existing regular file that this
// process can open for reading. A missing file is error 53 (76 when a
// directory of the path is missing); a directory, FIFO or device is error 75
// and is never opened, and the open does not block, so a file that turns
// into a FIFO meanwhile cannot hang the caller.
std::int64_t ReadableFileLength(std::string_view dosPath);

// CheckDirectoryTakesNewFile: a new file can be created in the directory
// (and files in it renamed and removed): it exists and is writable and
// searchable. A missing directory, or a file in its place, is error 76.
void CheckDirectoryTakesNewFile(std::string_view dosDirectory);

// CheckFileCanBeWritten: the file can be opened for writing, created when
// missing: an existing one is a regular file writable by this process (a
// directory, FIFO or device is error 75); for a missing one its directory
// takes a new file. match: as for ResolveDosPath; an error names the path in
// its DOS form.
void CheckFileCanBeWritten(std::string_view dosPath, NameMatch match = NameMatch::Dos);

// The host path of the directory that holds a DOS file path.
std::string HostDirectoryOf(std::string_view dosPath);

// Which call the fault hook is asked about.
enum class FileCall { Open, Read, Write, Sync, Close, Delete, Rename, Link, Stat, Access };

// The hook returns 0 to let the call happen or an errno value to fail it.
void SetFaultHook(std::function<int(FileCall, const std::string& hostPath)> hook);

}  // namespace Platform
