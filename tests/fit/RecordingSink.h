#pragma once
// A FitSink that records every line and point in the order received.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "fit/Fit.h"

struct SinkEvent {
    bool isLine = false;
    std::string line;  // isLine
    dopas::fit::Series series = dopas::fit::Series::Points;
    double x = 0;
    double y = 0;
    std::string label;
    std::uint32_t colour = 0;

    // Doubles compared bit for bit (so -0 differs from 0).
    bool operator==(const SinkEvent& o) const {
        return isLine == o.isLine && line == o.line && series == o.series &&
               std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(o.x) &&
               std::bit_cast<std::uint64_t>(y) == std::bit_cast<std::uint64_t>(o.y) && label == o.label &&
               colour == o.colour;
    }
};

class RecordingSink : public dopas::fit::FitSink {
public:
    std::vector<SinkEvent> events;

    void AppendLine(const std::string& line) override {
        SinkEvent e;
        e.isLine = true;
        e.line = line;
        events.push_back(e);
    }
    void AddPoint(dopas::fit::Series series, double x, double y, const std::string& label,
                  std::uint32_t colour) override {
        events.push_back(SinkEvent{false, {}, series, x, y, label, colour});
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const SinkEvent& e : events)
            if (e.isLine) lines.push_back(e.line);
        return lines;
    }
    // The report: every line, each ended by '\n'.
    std::string Text() const {
        std::string text;
        for (const SinkEvent& e : events)
            if (e.isLine) text += e.line + '\n';
        return text;
    }
    std::vector<SinkEvent> Points(dopas::fit::Series series) const {
        std::vector<SinkEvent> points;
        for (const SinkEvent& e : events)
            if (!e.isLine && e.series == series) points.push_back(e);
        return points;
    }
};
