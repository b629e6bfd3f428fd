// Times a full render of the tower art (every perch, bird, preview, egg and decoy image the bundle
// holds) and, given a folder, writes contact sheets of samples there for a look.
//
// Not part of the build or of CTest; build by hand, e.g. from the repository root:
//   g++ -std=c++20 -O2 -pthread -I. tools/bake/art3d/*.cpp tools/bake/art3d/bench/Art3DBench.cpp
//       tools/bake/Image.cpp -lpng -o /tmp/art3d-bench
//   /tmp/art3d-bench [sheet-folder]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/bake/art3d/Art3D.h"

using namespace nestovo::bake;
using namespace nestovo::bake::art3d;

namespace {

// One row each in perches.png, in this order, and one close-up sheet each.
const char* kFamilies[] = {"house01",  "house02",  "house03",  "house04",  "log01",     "log02",     "log03",
                           "log04",    "cheese01", "cheese02", "cheese03", "melon01",   "melon02",   "melon03",
                           "cactus01", "donut01",  "donut02",  "donut03",  "pumpkin01", "pumpkin02", "pumpkin03"};
const char* kBirds[] = {
    "black-bird", "black-capped-chickadee", "jay",          "cardinal",     "dove",
    "flicker",    "monk-parakeet",          "pine-warbler", "purple-finch", "scissor-tailed-flycatcher",
    "cowbird"};
// Every species in kBirds plus "hummingbird", which has an egg here but no bird or preview jobs.
const char* kEggs[] = {
    "black-bird",   "black-capped-chickadee",    "jay",          "cardinal", "flicker", "monk-parakeet",
    "pine-warbler", "scissor-tailed-flycatcher", "purple-finch", "dove",     "cowbird", "hummingbird"};

// True for frames where the bird is not drawn, while the front end is behind the pole. The three
// named species disappear one frame later and return one frame earlier, giving 34 hidden frames
// instead of 36.
bool hidden(const std::string& bird, int frame) {
    const bool late = bird == "cardinal" || bird == "dove" || bird == "cowbird";
    return late ? (frame >= 12 && frame <= 45) : (frame >= 11 && frame <= 46);
}

/// Pastes `src` into `dst` at (x, y) over a plain background.
void paste(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) {
            const int dx = x + i, dy = y + j;
            // Parts that fall outside the target are cut off, so callers may place images partly
            // over the edge.
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            const std::uint8_t* s = src.pixel(i, j);
            std::uint8_t* d = dst.pixel(dx, dy);
            const double a = s[3] / 255.0, da = d[3] / 255.0;
            // Source-over blending for straight alpha on both sides; out is the combined coverage.
            const double out = a + da * (1 - a);
            // Both pixels are fully transparent; going on would divide by zero.
            if (out <= 0) continue;
            // Each colour is weighted by the coverage it adds, then divided by the total. A value
            // of 200 at half alpha over an opaque 100 gives 150.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * da * (1 - a)) / out + 0.5);
            d[3] = static_cast<std::uint8_t>(out * 255 + 0.5);
        }
}

// An opaque canvas, so whatever is pasted on it leaves the sheet opaque.
Image sheet(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            p[0] = 176;
            p[1] = 214;
            p[2] = 221;
            p[3] = 255;
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    // Each kind of image in turn, on two threads as the baker runs them.
    std::vector<std::pair<std::string, std::vector<std::function<void()>>>> groups(5);
    groups[0].first = "perch frames";
    // 72 frames make one whole turn. The jobs drop the images they make, so file writing stays out
    // of the timings. The names are captured as pointers to string literals, which outlive the
    // jobs.
    for (const char* f : kFamilies)
        for (int k = 0; k < 72; ++k) groups[0].second.push_back([f, k] { renderPerchFrame(f, k); });
    groups[1].first = "bird frames";
    // Hidden frames are left out of the work as well as the count: 36 frames for most species, 38
    // for the three late ones, 402 in all.
    for (const char* b : kBirds)
        for (int k = 0; k < 72; ++k)
            if (!hidden(b, k)) groups[1].second.push_back([b, k] { renderBirdFrame(b, k); });
    groups[2].first = "previews";
    for (const char* b : kBirds)
        for (int k = 0; k < 10; ++k) groups[2].second.push_back([b, k] { renderBirdPreview(b, k); });
    groups[3].first = "eggs";
    for (const char* e : kEggs) groups[3].second.push_back([e] { renderEgg(e); });
    groups[4].first = "decoys";
    for (int k = 0; k < 14; ++k) groups[4].second.push_back([k] { renderDecoy(k); });

    double total = 0;
    std::size_t count = 0;
    for (auto& [name, jobs] : groups) {
        const auto start = std::chrono::steady_clock::now();
        // Shared by both threads. The atomic increment hands out each index once, and a thread
        // that gets short jobs simply takes more of them.
        std::atomic<std::size_t> next{0};
        // The init-capture gives the lambda an ordinary reference to the structured binding.
        auto worker = [&jobs = jobs, &next] {
            // The index is taken before the size check, so each thread ends by drawing one number
            // past the last job.
            for (std::size_t i; (i = next++) < jobs.size();) jobs[i]();
        };
        std::thread other(worker);
        // The main thread does its share of the jobs too, which makes two workers with only one
        // thread started.
        worker();
        // Must come before the clock is read, so the last job is counted, and before next goes out
        // of scope while the other thread could still use it.
        other.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-13s %5zu images %7.2f s\n", name.c_str(), jobs.size(), seconds);
        // Groups run one after another, so the sum of their wall times is the time for the whole
        // set.
        total += seconds;
        count += jobs.size();
    }
    std::printf("all          %5zu images %7.2f s on 2 threads\n", count, total);

    // Without a folder the run ends with the timings.
    if (argc < 2) return 0;
    const std::string dir = argv[1];
    // Perches: one row per family, frames every 8 steps, with the bird of a species on them.
    {
        // Frames 20 and 30 are hidden for every species, so those two columns show the perch
        // alone.
        const int frames[] = {0, 5, 10, 20, 30, 50, 58, 64};
        // Each cell is half a perch frame. The halving below reads up to pixel (399, 199), so a
        // frame must be at least 400 by 200.
        const int cw = 200, ch = 100, n = static_cast<int>(std::size(frames));
        Image img = sheet(cw * n, ch * static_cast<int>(std::size(kFamilies)));
        for (std::size_t r = 0; r < std::size(kFamilies); ++r)
            for (int c = 0; c < n; ++c) {
                Image p = renderPerchFrame(kFamilies[r], frames[c]);
                // There are 21 families and 11 birds, so the species start over at the twelfth
                // row, "melon01".
                const char* bird = kBirds[r % std::size(kBirds)];
                if (!hidden(bird, frames[c])) {
                    Image b = renderBirdFrame(bird, frames[c]);
                    // Perch and bird frames share one camera, so they line up at (0, 0) without an
                    // offset. The bird goes on second and covers the perch.
                    paste(p, b, 0, 0);
                }
                // Half size for the sheet.
                Image half(cw, ch);
                for (int y = 0; y < ch; ++y)
                    for (int x = 0; x < cw; ++x)
                        for (int k = 0; k < 4; ++k)
                            half.pixel(x, y)[k] = static_cast<std::uint8_t>(
                                (p.pixel(2 * x, 2 * y)[k] + p.pixel(2 * x + 1, 2 * y)[k] +
                                 p.pixel(2 * x, 2 * y + 1)[k] + p.pixel(2 * x + 1, 2 * y + 1)[k]) /
                                4);
                paste(img, half, c * cw, static_cast<int>(r) * ch);
            }
        writePng(img, dir + "/perches.png");
    }
    for (const char* f : kFamilies) {
        Image img = sheet(kPerchFrameWidth * 2, kPerchFrameHeight * 2);
        const int frames[] = {0, 64, 20, 52};
        for (int i = 0; i < 4; ++i) {
            Image p = renderPerchFrame(f, frames[i]);
            // The jay is hidden at frame 20, so the lower left picture has no bird.
            if (!hidden("jay", frames[i])) paste(p, renderBirdFrame("jay", frames[i]), 0, 0);
            paste(img, p, (i % 2) * kPerchFrameWidth, (i / 2) * kPerchFrameHeight);
        }
        writePng(img, dir + "/perch-" + f + ".png");
    }
    for (const char* b : kBirds) {
        Image img = sheet(kPreviewSize * 5, kPreviewSize * 2);
        // Five to a row: preview 7 goes to column 2 of the second row.
        for (int k = 0; k < 10; ++k)
            paste(img, renderBirdPreview(b, k), (k % 5) * kPreviewSize, (k / 5) * kPreviewSize);
        writePng(img, dir + "/preview-" + b + ".png");
    }
    {
        // Preview 9 of every species in a 6 by 2 grid; 11 birds leave the last cell as background.
        Image img = sheet(kPreviewSize * 6, kPreviewSize * 2);
        for (std::size_t i = 0; i < std::size(kBirds); ++i)
            paste(img, renderBirdPreview(kBirds[i], 9), static_cast<int>(i % 6) * kPreviewSize,
                  static_cast<int>(i / 6) * kPreviewSize);
        writePng(img, dir + "/journal.png");
    }
    {
        // Birds at their perch size, side by side at a few frames, doubled for a close look.
        const int frames[] = {0, 64, 55};
        // Each 160 by 120 cell shows an 80 by 60 area of the frame at double size.
        Image img = sheet(160 * 3, 120 * static_cast<int>(std::size(kBirds)));
        for (std::size_t r = 0; r < std::size(kBirds); ++r)
            for (int c = 0; c < 3; ++c) {
                Image b = renderBirdFrame(kBirds[r], frames[c]);
                Image crop(160, 120);
                // The bird's feet sit near the front end; centre a crop on it.
                int minX = b.width, maxX = 0, minY = b.height, maxY = 0;
                // Finds the box around every pixel that is not fully transparent. The starting
                // values are reversed, so the first such pixel sets all four sides; an empty frame
                // would leave the crop centred on the frame's middle.
                for (int y = 0; y < b.height; ++y)
                    for (int x = 0; x < b.width; ++x)
                        if (b.pixel(x, y)[3] > 0) {
                            minX = std::min(minX, x);
                            maxX = std::max(maxX, x);
                            minY = std::min(minY, y);
                            maxY = std::max(maxY, y);
                        }
                // 40 and 30 are half of the 80 by 60 area. A bird spanning x 300 to 340 has its
                // centre at 320, so the crop starts at 280.
                const int ox = (minX + maxX) / 2 - 40, oy = (minY + maxY) / 2 - 30;
                for (int y = 0; y < 120; ++y)
                    for (int x = 0; x < 160; ++x) {
                        // Integer halving repeats each source pixel in a 2 by 2 block, so the
                        // enlargement shows the real pixels without smoothing.
                        const int sx = ox + x / 2, sy = oy + y / 2;
                        // Near the frame's border the crop can reach past it; those pixels stay as
                        // created.
                        if (sx < 0 || sy < 0 || sx >= b.width || sy >= b.height) continue;
                        for (int k = 0; k < 4; ++k) crop.pixel(x, y)[k] = b.pixel(sx, sy)[k];
                    }
                paste(img, crop, c * 160, static_cast<int>(r) * 120);
            }
        writePng(img, dir + "/birds-close.png");
    }
    {
        // The sheet is 13 cells wide for 12 eggs, so the last cell stays plain background.
        Image img = sheet(kEggWidth * 2 * 13 / 1, kEggHeight * 2);
        for (std::size_t i = 0; i < std::size(kEggs); ++i) {
            Image e = renderEgg(kEggs[i]);
            Image big(kEggWidth * 2, kEggHeight * 2);
            for (int y = 0; y < big.height; ++y)
                for (int x = 0; x < big.width; ++x)
                    for (int k = 0; k < 4; ++k) big.pixel(x, y)[k] = e.pixel(x / 2, y / 2)[k];
            paste(img, big, static_cast<int>(i) * kEggWidth * 2, 0);
        }
        writePng(img, dir + "/eggs.png");
    }
    {
        Image img = sheet(kDecoySize * 2 * 7, kDecoySize * 2 * 2);
        // Seven to a row: decoy 9 goes to column 2 of the second row.
        for (int i = 0; i < 14; ++i) {
            Image d = renderDecoy(i);
            Image big(kDecoySize * 2, kDecoySize * 2);
            for (int y = 0; y < big.height; ++y)
                for (int x = 0; x < big.width; ++x)
                    for (int k = 0; k < 4; ++k) big.pixel(x, y)[k] = d.pixel(x / 2, y / 2)[k];
            paste(img, big, (i % 7) * kDecoySize * 2, (i / 7) * kDecoySize * 2);
        }
        writePng(img, dir + "/decoys.png");
    }
    std::printf("sheets written to %s\n", dir.c_str());
    return 0;
}
