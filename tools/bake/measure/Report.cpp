#include "tools/bake/measure/Report.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "birds/BirdFrames.h"
#include "tools/bake/measure/BundleFiles.h"
#include "tools/bake/measure/Silhouette.h"

namespace nestovo::bake::measure {

namespace {

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

/// The manifest's map `key` ("sounds", "music"): stem → file inside the bundle.
std::vector<std::pair<std::string, std::filesystem::path>> manifestFiles(const std::filesystem::path& bundle,
                                                                         const std::string& key) {
    std::ifstream file(bundle / "bundle.json");
    const nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    if (!manifest.is_object() || !manifest.contains(key) || !manifest[key].is_object()) return files;
    for (const auto& [stem, path] : manifest[key].items())
        if (path.is_string()) files.emplace_back(stem, bundle / path.get<std::string>());
    return files;
}

}  // namespace

std::vector<CueRow> cueLoudness(const std::filesystem::path& bundle) {
    std::vector<CueRow> rows;
    for (const auto& [stem, path] : manifestFiles(bundle, "sounds")) {
        const std::optional<Sound> sound = readWav(path);
        if (!sound) continue;
        rows.push_back({stem, static_cast<double>(sound->samples.size()) / sound->sampleRate,
                        measureLoudness(sound->samples, sound->sampleRate)});
    }
    return rows;
}

std::vector<BedRow> bedLoudness(const std::filesystem::path& bundle) {
    std::ifstream file(bundle / "bundle.json");
    const nlohmann::json manifest = nlohmann::json::parse(file, nullptr, false);
    std::set<std::string> loops;
    if (manifest.is_object() && manifest.contains("musicLoops") && manifest["musicLoops"].is_array())
        for (const auto& stem : manifest["musicLoops"])
            if (stem.is_string()) loops.insert(stem.get<std::string>());
    std::vector<BedRow> rows;
    for (const auto& [stem, path] : manifestFiles(bundle, "music")) {
        const std::optional<Sound> sound = readOggVorbis(path);
        if (!sound || sound->samples.empty()) continue;
        const double seconds = static_cast<double>(sound->samples.size()) / sound->sampleRate;
        std::error_code error;
        const auto bytes = std::filesystem::file_size(path, error);
        rows.push_back({stem, seconds, error ? 0.0 : static_cast<double>(bytes) * 8.0 / 1000.0 / seconds,
                        loops.contains(stem), measureLoudness(sound->samples, sound->sampleRate),
                        measureSeam(sound->samples, sound->sampleRate)});
    }
    return rows;
}

std::vector<std::string> journalPictureNames() {
    std::vector<std::string> names;
    // back() needs at least one preview name in each set.
    for (const birds::FrameSet& set : birds::frameSets()) names.push_back(birds::previewFrameNames(set).back());
    return names;
}

OverlapTable journalSilhouetteOverlap(const std::filesystem::path& bundle) {
    OverlapTable table;
    table.names = journalPictureNames();
    std::vector<std::optional<Image>> pictures;
    // Failed reads are stored as empty entries too, which keeps pictures and names on the same
    // index.
    for (const std::string& name : table.names) pictures.push_back(readPng(bundle / "images" / (name + ".png")));
    const std::size_t n = table.names.size();
    table.overlap.assign(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (pictures[i] && pictures[j]) table.overlap[i][j] = silhouetteOverlap(*pictures[i], *pictures[j]);
    return table;
}

std::string markdownReport(const std::filesystem::path& bundle) {
    std::string out =
        "Cue loudness (K-weighted, BS.1770):\n\n"
        "| cue | length (s) | active part (s) | loudness over the active part (LUFS) | integrated (LUFS) |"
        " loudest 400 ms (LUFS) | peak (dBFS) | true peak (dBTP) |\n| --- | --- | --- | --- | --- | --- | --- | --- "
        "|\n";
    for (const CueRow& row : cueLoudness(bundle))
        out += "| " + row.stem + " | " + fixed(row.seconds, 2) + " | " + fixed(row.loudness.activeStart, 2) + "–" +
               fixed(row.loudness.activeEnd, 2) + " | " + fixed(row.loudness.active, 1) + " | " +
               fixed(row.loudness.integrated, 1) + " | " + fixed(row.loudness.momentaryMax, 1) + " | " +
               fixed(row.loudness.peak, 1) + " | " + fixed(row.loudness.truePeak, 1) + " |\n";

    out +=
        "\nMusic and ambience beds (decoded from their Ogg files; BS.1770 integrated loudness with its gates,"
        " true peak):\n\n| bed | length (s) | kbit/s | integrated (LUFS) | loudest 400 ms (LUFS) | true peak (dBTP) |"
        " seam step / largest nearby | seam level change / usual change (dB) |\n| --- | --- | --- | --- | --- | --- | "
        "--- | --- |\n";
    for (const BedRow& row : bedLoudness(bundle))
        out += "| " + row.stem + " | " + fixed(row.seconds, 2) + " | " + fixed(row.kilobitsPerSecond, 0) + " | " +
               fixed(row.loudness.integrated, 1) + " | " + fixed(row.loudness.momentaryMax, 1) + " | " +
               fixed(row.loudness.truePeak, 1) + " | " +
               (row.loops ? fixed(row.seam.step, 4) + " / " + fixed(row.seam.nearbyStep, 4) + " | " +
                                fixed(row.seam.levelChange, 1) + " / " + fixed(row.seam.usualLevelChange, 1)
                          : std::string("played once | played once")) +
               " |\n";

    const OverlapTable table = journalSilhouetteOverlap(bundle);
    const std::string suffix = "-preview-09";
    auto shortName = [&](const std::string& name) { return name.substr(0, name.size() - suffix.size()); };
    out += "\nSilhouette overlap (intersection over union) of the journal pictures:\n\n|  |";
    for (const std::string& name : table.names) {
        out += ' ';
        out += shortName(name);
        out += " |";
    }
    out += "\n| --- |";
    for (std::size_t j = 0; j < table.names.size(); ++j) out += " --- |";
    out += "\n";
    double highest = 0;
    std::string pair;
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        out += "| ";
        out += shortName(table.names[i]);
        out += " |";
        for (std::size_t j = 0; j < table.names.size(); ++j) {
            if (i == j) {
                out += " — |";
            } else {
                out += ' ';
                out += fixed(table.overlap[i][j], 2);
                out += " |";
            }
            if (j > i && table.overlap[i][j] > highest) {
                highest = table.overlap[i][j];
                pair = shortName(table.names[i]) + " / " + shortName(table.names[j]);
            }
        }
        out += "\n";
    }
    out += "\nHighest pair: " + pair + ", " + fixed(highest, 2) + ".\n";
    return out;
}

}  // namespace nestovo::bake::measure
