/*
 * Turns threshold text into Thresholds plus one error sentence per fault, each naming its place.
 * read loads at most 64 KiB and hands it to parse, which applies each "name = value" line over a
 * base through applyThreshold and then checks the result with thresholdConflict. of layers
 * command-line settings over that result. Errors are gathered rather than stopping the run, so one
 * run reports every bad line.
 */
#include "corbel/health/ThresholdFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

namespace corbel {

namespace {

constexpr std::size_t kLargestFile = 64 * 1024;

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF line ends parse like
// LF ones.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

ThresholdFile ThresholdFile::parse(std::string_view text, const std::string& source,
                                   const Thresholds& base) {
    ThresholdFile file{base, {}};
    std::map<std::string, std::size_t, std::less<>> given;  // name -> its line
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Everything from the first '#' on is a comment, so no value can hold a '#'.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const std::string where = source + ":" + std::to_string(number) + ": ";
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            file.errors.push_back(where + "'" + std::string(line) +
                                  "' is not a setting: write name = value (e.g. "
                                  "warn-offset = 100us)");
            continue;
        }
        const std::string name(trimmed(line.substr(0, equals)));
        if (const auto earlier = given.find(name); earlier != given.end()) {
            file.errors.push_back(where + name + " is given twice (first on line " +
                                  std::to_string(earlier->second) + ")");
            continue;
        }
        // The name is recorded even when its value then fails, so a repeated misspelt name is
        // reported as given twice.
        given.emplace(name, number);
        if (const std::string error =
                applyThreshold(file.thresholds, name, trimmed(line.substr(equals + 1)));
            !error.empty()) {
            // An unknown-setting error already quotes the name, so only the other errors get
            // "name: " in front of them.
            file.errors.push_back(where + (error.starts_with("unknown") ? "" : name + ": ") +
                                  error);
        }
    }
    if (const std::string conflict = thresholdConflict(file.thresholds); !conflict.empty()) {
        file.errors.push_back(source + ": " + conflict);
    }
    return file;
}

ThresholdFile ThresholdFile::read(const std::string& path, const Thresholds& base) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return {base, {"cannot read " + path + ": " + std::strerror(errno)}};
    }
    // One byte more than the limit is read, so a larger file shows up as a gcount above 64 KiB
    // without the whole file being read.
    std::string text(kLargestFile + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets eof and fail, which is expected here; only bad means that the read itself
    // failed.
    if (stream.bad()) {
        return {base, {"cannot read " + path + ": " + std::strerror(errno)}};
    }
    text.resize(static_cast<std::size_t>(stream.gcount()));
    if (text.size() > kLargestFile) {
        return {base, {path + ": larger than 64 KiB; a threshold file is a few lines"}};
    }
    return parse(text, path, base);
}

ThresholdFile ThresholdFile::of(const ThresholdSources& sources) {
    ThresholdFile file{};
    if (!sources.thresholdFile.empty()) {
        file = read(sources.thresholdFile);
    }
    for (const auto& [name, value] : sources.settings) {
        if (const std::string error = applyThreshold(file.thresholds, name, value);
            !error.empty()) {
            file.errors.push_back("--" + name + ": " + error);
        }
    }
    if (const std::string conflict = thresholdConflict(file.thresholds);
        !conflict.empty() && file.ok()) {
        file.errors.push_back(conflict);
    }
    return file;
}

}  // namespace corbel
