// nestovo-bake: writes the game's resource bundle (pictures, sounds, particle and scene files),
// the desktop's icons, or a contact sheet of the art for review.
#include <algorithm>
#include <iostream>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "platform/core/Console.h"
#include "tools/bake/BundleWriter.h"
#include "tools/bake/ContactSheet.h"
#include "tools/bake/IconTheme.h"
#include "tools/bake/art3d/Art3D.h"
#include "tools/bake/measure/Report.h"

int main(int argc, char** argv) {
    CLI::App app{"Bakes the Nestovo resource bundle"};
    std::string out, sheet, only, measured, locale, icons;
    int workers = 2;
    app.add_option("--out", out, "bundle folder to write");
    app.add_option("--contact-sheet", sheet, "write a labelled review picture of the art to this PNG");
    app.add_option("--only", only, "write one part of the bundle")
        ->check(CLI::IsMember({"scenes", "sounds", "particles", "images"}));
    app.add_option("--measure", measured, "print the loudness and silhouette tables of a baked bundle folder");
    app.add_option("--locale", locale,
                   "folder of the game's translation catalogues (<ll>.po): words drawn into pictures");
    app.add_option("--icons", icons, "write the desktop icon in every size of the hicolor theme into this folder");
    app.add_option("--jobs", workers, "threads painting pictures")->check(CLI::Range(1, 64));
    CLI11_PARSE(app, argc, argv);

    if (out.empty() && sheet.empty() && measured.empty() && icons.empty()) {
        std::cerr << "nestovo-bake: nothing to do (give --out DIR, --icons DIR, --contact-sheet FILE.png or --measure "
                     "DIR)\n";
        return 2;
    }
    // Every species the game can show must have its own art before anything is painted.
    if (!out.empty() || !sheet.empty()) {
        const auto missing = nestovo::bake::art3d::missingSpeciesArt();
        for (const auto& line : missing) nestovo::Console::line("nestovo-bake: " + line);
        if (!missing.empty()) return 1;
    }
    bool ok = true;
    if (!out.empty()) {
        nestovo::bake::BundleParts parts;
        if (!only.empty()) parts.selectOnly(only);
        ok = nestovo::bake::writeBundle(out, parts, workers, locale) && ok;
    }
    if (!sheet.empty()) {
        if (!nestovo::bake::writePng(nestovo::bake::contactSheet(), sheet)) {
            nestovo::Console::line("nestovo-bake: cannot write " + sheet);
            ok = false;
        }
    }
    if (!icons.empty()) ok = nestovo::bake::writeIconTheme(icons) && ok;
    if (!measured.empty()) std::cout << nestovo::bake::measure::markdownReport(measured);
    return ok ? 0 : 1;
}
