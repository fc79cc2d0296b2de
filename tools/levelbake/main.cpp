// levelbake IN.json OUT.json      bake one level description into a level resource
// levelbake --all CONTENT_DIR     re-bake every description of a content folder
//
// Exit 0 when everything baked, 1 when a level failed, 2 on bad usage.
#include <iostream>
#include <string>

#include "engine/io/Files.h"
#include "puzzle/leveltools/LevelBaker.h"

namespace {

// Returns the exit code for bad usage, so main can print and leave in one statement.
int Usage() {
    std::cerr << "usage:\n"
                 "  levelbake IN.json OUT.json     bake one level description\n"
                 "  levelbake --all CONTENT_DIR    re-bake every content/Data/AllData/Level n.json\n";
    return 2;
}

// Reads, bakes and writes in that order, so a description that cannot be read or baked leaves OUT
// untouched.
int BakeOne(const std::string& in, const std::string& out) {
    std::string error;
    auto text = engine::Files::ReadAll(in, &error);
    if (!text) {
        std::cerr << "levelbake: cannot read " << in << ": " << error << "\n";
        return 1;
    }
    auto baked = BakeLevelText(*text, &error);
    if (!baked) {
        std::cerr << "levelbake: " << in << ": " << error << "\n";
        return 1;
    }
    if (!engine::Files::WriteAtomic(out, LevelResourceToText(*baked), false, &error)) {
        std::cerr << "levelbake: cannot write " << out << ": " << error << "\n";
        return 1;
    }
    std::cout << "baked " << in << " -> " << out << " (" << baked->board.cells.size() << " cells)\n";
    return 0;
}

// A wrong folder counts as bad usage (2), while failed levels give 1 after all errors are printed.
// With 10 baked and 7 unchanged the summary says 3 changed.
int BakeAll(const std::string& contentDir) {
    if (!engine::Files::IsDirectory(contentDir)) {
        std::cerr << "levelbake: " << contentDir << " is not a folder\n";
        return 2;
    }
    BakeAllResult result = BakeAllLevels(contentDir);
    for (const std::string& e : result.errors) std::cerr << "levelbake: " << e << "\n";
    std::cout << "baked " << result.baked << " levels (" << result.baked - result.unchanged << " changed)\n";
    return result.errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // argc includes the program name, so both forms need exactly two arguments.
    if (argc != 3) return Usage();
    const std::string a = argv[1], b = argv[2];
    if (a == "--all") return BakeAll(b);
    // Tested after "--all", so a mistyped option such as "--al" shows the usage instead of being
    // opened as a file. An input whose name starts with "-" needs a path like "./-a.json".
    if (!a.empty() && a[0] == '-') return Usage();
    return BakeOne(a, b);
}
