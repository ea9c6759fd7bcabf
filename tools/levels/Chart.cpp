/*
 * Turns a chart into a PNG by running gnuplot on generated files. Data writes the points as
 * numbered blocks and Script writes the commands that refer to those blocks, so both must walk the
 * series in the same order and skip the same ones. DrawChartPng puts both files in a temporary
 * folder, waits for the program to finish, then copies the image to the caller's path.
 * ProgramOnPath lets a caller check for the program beforehand.
 */
#include "tools/levels/Chart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/io/AtomicFile.h"

extern char** environ;

namespace Velloran::LevelTool {
namespace {

// A gnuplot single-quoted string: a quote inside is written twice, nothing else is special.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        // A line break would end the gnuplot command in the middle of the string, so it is
        // dropped. A quote is doubled: it's becomes 'it''s'.
        if (c == '\n' || c == '\r') continue;
        out += c;
    }
    return out + "'";
}

class TempFolder {
public:
    TempFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "velloran-chart-XXXXXX").string();
        if (ec) pattern = "/tmp/velloran-chart-XXXXXX";
        // The path stays empty when creation fails; DrawChartPng tests for that, and the
        // destructor then removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

std::string Script(const Chart& chart, const std::filesystem::path& data, const std::filesystem::path& png) {
    std::string s;
    // With noenhanced, characters such as _ and ^ in titles are printed as they are instead of
    // becoming subscripts and superscripts.
    s += "set terminal pngcairo size 1400,1000 font 'DejaVu Sans,13' noenhanced\n";
    s += "set output " + Quoted(png.string()) + "\n";
    s += "set title " + Quoted(chart.Title) + "\n";
    s += "set xlabel " + Quoted(chart.XLabel) + "\n";
    s += "set ylabel " + Quoted(chart.YLabel) + "\n";
    s += "set bmargin at screen 0.25\nset key at screen 0.5, screen 0.17 center top vertical maxrows 6 box "
         "spacing 1.1 width 1\n";
    s += "set grid xtics ytics lc rgb '#dddddd'\n";
    s += "set xtics " + std::to_string(chart.XTics) + "\n";
    s += "set mxtics 2\n";
    s += "set border 3\nset tics nomirror\n";
    s += "plot ";
    int block = 0;
    bool first = true;
    for (const auto& series : chart.Series) {
        if (series.Points.empty()) continue;
        if (!first) s += ", \\\n     ";
        first = false;
        // The block number advances only for series that have points, matching Data. With series
        // A, an empty B and C, C is index 1, not 2.
        s += Quoted(data.string()) + " index " + std::to_string(block++) + " using 1:2";
        if (series.Line) {
            s += " with lines lw 3";
        } else {
            s += " with points pt " + std::to_string(series.PointType) + " ps 0.9";
        }
        s += " lc rgb " + Quoted(series.Colour) + " title " + Quoted(series.Title);
    }
    // A plot command needs at least one item, so a chart without points gets this placeholder.
    if (first) s += "NaN notitle";
    return s + "\n";
}

std::string Data(const Chart& chart) {
    std::string d;
    char line[64];
    for (const auto& series : chart.Series) {
        if (series.Points.empty()) continue;
        for (const auto& [x, y] : series.Points) {
            // Six significant digits keep each number to at most 13 characters, as in
            // -1.23457e-308, so a line fits the buffer easily.
            std::snprintf(line, sizeof line, "%.6g %.6g\n", x, y);
            d += line;
        }
        d += "\n\n";  // two blank lines end a data block (gnuplot's "index")
    }
    return d;
}

}  // namespace

std::string MissingProgramError(const std::string& program) {
    return program + " not found: install the gnuplot-nox package (scripts/bootstrap installs it)";
}

bool ProgramOnPath(const std::string& program) {
    // A name with a slash is taken as a path and not searched for, as posix_spawnp does.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets an empty last entry count: for "/bin:" the second pass starts at 5, the string's
    // length, and tries the current directory, which is what an empty entry means.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
        if (access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

engine::Status DrawChartPng(const Chart& chart, const std::string& path, const std::string& program) {
    // Its destructor deletes the data, script and image on every return below, so the image must
    // be read before the function ends.
    const TempFolder folder;
    if (folder.Path().empty())
        return engine::Status::Failure(std::string("cannot create a temporary folder: ") +
                                       std::strerror(errno));
    const auto data = folder.Path() / "chart.dat";
    const auto script = folder.Path() / "chart.gp";
    const auto png = folder.Path() / "chart.png";
    if (auto st = engine::WriteFileAtomic(data, Data(chart)); !st) return st;
    if (auto st = engine::WriteFileAtomic(script, Script(chart, data, png)); !st) return st;

    std::string scriptArg = script.string();
    std::string programArg = program;
    char* argv[] = {programArg.data(), scriptArg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the checks below use the result and not
    // errno.
    const int spawned = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (spawned != 0) {
        if (spawned == ENOENT) {
            return engine::Status::Failure(MissingProgramError(program));
        }
        return engine::Status::Failure("cannot start " + program + ": " + std::strerror(spawned));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child is still running; only other errors give
        // up.
        if (errno != EINTR) return engine::Status::Failure("lost " + program + ": " + std::strerror(errno));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // A shell-less start reports a missing program as exit 127 on some C libraries.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            return engine::Status::Failure(MissingProgramError(program));
        }
        // This is the raw wait status, not the exit code: on Linux an exit code of 1 shows as 256.
        return engine::Status::Failure(program + " could not draw the chart (status " +
                                       std::to_string(status) + ")");
    }
    auto bytes = engine::ReadFile(png);
    if (!bytes) return engine::Status::Failure(program + " wrote no chart: " + bytes.Error());
    // The target is written only after a successful run whose image could be read, so an earlier
    // failure leaves an existing chart there untouched.
    return engine::WriteFileAtomic(path, bytes.Value());
}

}  // namespace Velloran::LevelTool
