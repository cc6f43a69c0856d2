#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A list of measurements as JSON, one decimal each: "[1.0, 2.5]".
inline std::string json_list(const std::vector<double>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.1f", i ? ", " : "", values[i]);
        text += number;
    }
    return text + "]";
}
