#pragma once

#include <string>
#include <vector>

#include "engine/io/Result.h"

namespace Velloran::LevelTool {

// A difficulty chart: dots per level in named groups, and lines (the moving median, the target).
struct ChartSeries {
    std::string Title;
    std::string Colour;  // "#rrggbb"
    bool Line = false;
    int PointType = 7;  // gnuplot point type
    std::vector<std::pair<double, double>> Points;
};

struct Chart {
    std::string Title;
    std::string XLabel;
    std::string YLabel;
    double XTics = 100;
    std::vector<ChartSeries> Series;
};

// Draws the chart as a PNG through gnuplot (`program`, found on PATH). The data and the script go
// through files in a fresh temporary folder, and gnuplot is started without a shell, so nothing in
// the chart's texts or the paths can become a command. Fails with one line when gnuplot is missing.
engine::Status DrawChartPng(const Chart& chart, const std::string& path,
                            const std::string& program = "gnuplot");

// Whether `program` names an executable on PATH (or is a path to one), to fail before a long
// measurement rather than after it.
bool ProgramOnPath(const std::string& program);

// The one-line error for a missing gnuplot.
std::string MissingProgramError(const std::string& program);

}  // namespace Velloran::LevelTool
