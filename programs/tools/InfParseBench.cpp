// Measures how INF reading grows with the file: parsing files of many
// sections (each header met twice) and of one line continued over many
// physical lines, and opening a file through setup then looking up a line in
// each of its sections, as the installer does for every section it lists.
// Prints the CPU time of each size and its ratio to the half size before it:
// about 2 for work that grows with the input, about 4 for work that grows
// with its square.
//
//   vw-inf-bench
#include "platform/InfDocument.h"
#include "platform/SetupInf.h"
#include "platform/Utf16.h"

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double CpuMilliseconds()
{
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

std::string Sections(int count)
{
    std::string text = "[Version]\nSignature=\"$Windows NT$\"\n";
    for (int round = 0; round < 2; ++round) {
        for (int section = 0; section < count; ++section) {
            text += "[Section" + std::to_string(section) + "]\nkey" + std::to_string(round) + "=value\n";
        }
    }
    return text;
}

std::string ContinuedLines(int count)
{
    std::string text = "[Version]\nSignature=\"$Windows NT$\"\n[Long]\nList = a";
    for (int line = 0; line < count; ++line) {
        text += ", field \\\n";
    }
    return text + ", z\n";
}

// Each section of the file looked up once through setup.
void LookUpEverySection(const std::string& path, int count)
{
    const std::u16string wide = win::Utf8ToUtf16(path);
    const win::HINF inf = win::SetupOpenInfFileW(wide.c_str(), nullptr, win::INF_STYLE_WIN4, nullptr);
    win::INFCONTEXT line{};
    for (int section = 0; section < count; ++section) {
        const std::u16string name = win::Utf8ToUtf16("Section" + std::to_string(section));
        win::SetupFindFirstLineW(inf, name.c_str(), u"CopyFiles", &line);
    }
    win::SetupCloseInfFile(inf);
}

// The CPU time of `work` on what `make` gives for each size; making the
// input is not counted.
template <typename Make, typename Work>
void Measure(const char* what, const int (&sizes)[3], Make make, Work work)
{
    double previous = 0;
    for (const int size : sizes) {
        const auto input = make(size);
        const double start = CpuMilliseconds();
        work(input, size);
        const double spent = CpuMilliseconds() - start;
        if (previous > 0) {
            std::printf("%-40s %8d  %9.1f ms CPU  x%.2f\n", what, size, spent, spent / previous);
        } else {
            std::printf("%-40s %8d  %9.1f ms CPU\n", what, size, spent);
        }
        previous = spent;
    }
}

} // namespace

int main()
{
    const auto parse = [](const std::string& text, int) { win::InfDocument::Parse(text); };
    Measure("parse: sections, each twice", {20000, 40000, 80000}, Sections, parse);
    Measure("parse: physical lines of one line", {100000, 200000, 400000}, ContinuedLines, parse);
    const std::string path = (std::filesystem::temp_directory_path() / "vw-inf-bench.inf").string();
    Measure(
        "open and look up every section", {20000, 40000, 80000},
        [&](int count) {
            std::ofstream(path, std::ios::binary) << Sections(count);
            win::InfDocument::ForgetLoaded();
            return path;
        },
        LookUpEverySection);
    std::filesystem::remove(path);
    return 0;
}
