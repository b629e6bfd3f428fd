// The music and ambience beds as the game streams them: decoded from the baked Ogg files, each
// loop must close on itself without a click, sit under the cues and stay small.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/bake/measure/LoopSeam.h"
#include "tools/bake/measure/Report.h"

using namespace nestovo::bake::measure;

namespace {

const std::filesystem::path kBundle = NESTOVO_BUILD_BUNDLE_DIR;
constexpr int kRate = 44100;

std::vector<float> tone(double seconds, double frequency, double level = 0.5) {
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(level * std::sin(6.283185307179586 * frequency * static_cast<double>(i) / kRate));
    return out;
}

}  // namespace

TEST(LoopSeam, TellsAClickOrACutFromALoopThatCloses) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        bool clean;
    };
    std::vector<float> cutShort = tone(10.0, 220.0);
    std::fill(cutShort.end() - kRate / 5, cutShort.end(), 0.0f);  // the tone stops 0.2 s early
    std::vector<float> chirps(10 * kRate, 0.0f);                  // a burst every half second
    for (std::size_t i = 0; i < chirps.size(); ++i)
        if (i % (kRate / 2) < kRate / 10) chirps[i] = static_cast<float>(0.3 * std::sin(0.4 * static_cast<double>(i)));
    std::vector<float> stepped = tone(10.0, 220.0, 0.2);
    for (std::size_t i = 0; i < stepped.size() / 2; ++i) stepped[i] += 0.3f;  // a DC step at the seam
    const std::vector<Case> cases{
        {"whole cycles of a tone", tone(10.0, 220.0), true},
        {"a tone stopped mid-cycle", tone(10.0, 220.37), false},
        {"a tone cut off before the end", cutShort, false},
        {"chirps, one starting at the seam", chirps, true},
        {"a step at the seam", stepped, false},
    };
    for (const Case& c : cases) {
        const LoopSeam seam = measureSeam(c.samples, kRate);
        EXPECT_EQ(seam.clean(), c.clean) << c.name << ": step " << seam.step << " nearby " << seam.nearbyStep
                                         << " level " << seam.levelChange << " usual " << seam.usualLevelChange;
    }
}

TEST(Beds, LoopCleanlySitUnderTheCuesAndStaySmall) {
    const std::vector<BedRow> beds = bedLoudness(kBundle);
    std::set<std::string> stems;
    for (const BedRow& bed : beds) stems.insert(bed.stem);
    for (const char* stem : {"spring", "summer", "autumn", "winter", "rain", "night", "swell"})
        EXPECT_TRUE(stems.contains(stem)) << stem << " is missing or unreadable";

    double quietestCue = 0;
    for (const CueRow& cue : cueLoudness(kBundle)) quietestCue = std::min(quietestCue, cue.loudness.active);
    ASSERT_LT(quietestCue, -10.0);
    for (const BedRow& bed : beds) {
        SCOPED_TRACE(bed.stem);
        // Under every cue by 5 dB or more, and still heard.
        EXPECT_LT(bed.loudness.integrated, quietestCue - 5.0);
        EXPECT_GT(bed.loudness.integrated, -32.0);
        EXPECT_LT(bed.loudness.truePeak, -3.0);
        EXPECT_LT(bed.kilobitsPerSecond, 70.0);
        EXPECT_EQ(bed.loops, bed.stem != "swell");
        if (!bed.loops) {
            EXPECT_LT(bed.seconds, 5.0);  // a one-off under the bongos
            continue;
        }
        EXPECT_GE(bed.seconds, 20.0);
        EXPECT_LE(bed.seconds, 40.0);
        EXPECT_TRUE(bed.seam.clean()) << "step " << bed.seam.step << " nearby " << bed.seam.nearbyStep << " level "
                                      << bed.seam.levelChange << " usual " << bed.seam.usualLevelChange;
    }
}
