#pragma once
// Paths, folders, times, the host program and system queries of the
// plug-in. Paths use "/"; a relative path is one that does not start with
// "/". Every output is a caller's array of `capacity` wide characters,
// always terminated.
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// The module whose folder GetModuleDirectory gives: the plug-in's library,
// as its entry point records it; by default the module that holds this code.
void SetPluginModule(win::HMODULE module);

// The folder of the plug-in's own file without a final "/"; always 1.
int GetModuleDirectory(win::WCHAR* output, std::size_t capacity);
// The text with its "%variables%" expanded, when the result (with its NUL)
// fits in `capacity` characters; false otherwise.
bool ExpandEnvironment(const win::WCHAR* text, std::size_t capacity, std::u16string& expanded);
// 1 when the path exists and is not a folder.
int IsFile(const win::WCHAR* path);
// 1 when the path exists.
int PathExists(const win::WCHAR* path);
// Bytes available to the caller on the folder's volume, or (no folder) on
// the root of the system directory's drive; 0 when it cannot be read.
std::uint64_t FreeSystemDiskSpace(const win::WCHAR* folder);
// The same; false when the free space cannot be read at all.
bool ReadFreeSystemDiskSpace(const win::WCHAR* folder, std::uint64_t& bytes);
// Creates every missing folder level of the path's folder part (what comes
// after the last "/" or "\" is a file name and is ignored); at most 260
// characters.
void CreateDirectoryPath(const win::WCHAR* path);

// The machine clock's local time as "H:mm:ss", and "M/d/yyyy H:mm:ss".
void FormatLogTime(win::WCHAR* output, std::size_t capacity);
void FormatLogDateTime(win::WCHAR* output, std::size_t capacity);
// A fresh temporary-style file name: the prefix's first three characters,
// up to four hexadecimal digits, then "..TMP" ("_CP1A2B..TMP").
void MakeTempLogName(const win::WCHAR* prefix, win::WCHAR* output, std::size_t capacity);

// The host program's file version "%d.%d.%d.%d"; 0 (nothing written) when
// the capacity is below 10 or the program has no version resource.
int GetHostVersion(win::WCHAR* output, std::size_t capacity);
// The host program's file name with its extension.
void GetHostFileName(win::WCHAR* output, std::size_t capacity);

// Gives the process a console (its terminal) with the standard streams
// bound to it, unbuffered; nothing changes for a process without one.
void OpenConsoleWindow();
// Starts the command line (the program, then its arguments; double quotes
// keep blanks in a word) in the folder (empty: the current one), and waits
// up to `timeoutMs` for it: `exitCode` receives its exit code, or -1 when
// no time-out was given or it did not end within it (it then runs on). 1
// when it started; 0 when it did not, or an argument is missing.
int RunProcessAndWait(const win::WCHAR* commandLine, const win::WCHAR* folder, int* exitCode, win::DWORD timeoutMs);
// 1 when the system is of version 5 or later and its suites include
// terminal services.
int VerifyOsVersion();
// 1 when the health driver's device opens ("\\.\Global\Brdhlth" where
// VerifyOsVersion holds, else "\\.\Brdhlth").
int IsHealthDriverPresent();

// 1 when the "ProductSuite" list of the product options names the suite.
int HasProductSuite(const char* suiteName);
// "fr", "es", "de", "it" or "ja" for those system languages, else "en".
void GetSystemLanguage(win::WCHAR* output, std::size_t capacity);
