#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Measurements as a JSON list with one decimal, as the benchmarks print them for bench/suite.mjs.
inline std::string json_list(const std::vector<double>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.1f", i ? ", " : "", values[i]);
        text += number;
    }
    return text + "]";
}
