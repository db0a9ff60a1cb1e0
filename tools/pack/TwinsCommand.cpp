#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "tools/pack/Likeness.h"
#include "tools/pack/PackCommands.h"

namespace tools {

// Finds the pictures of a packed library that have a near-twin in it: two pictures whose grey paintings and line
// drawings, shrunk to a few cells, line up as one design (or nearly so, and close in colour or of one family).
// Prints the closest pairs and how many pictures have a twin, so that anyone who built the library can check it.
void AddTwinsCommand(CLI::App& app) {
    struct Arguments {
        std::string content;
        int pairs = 40;
        double most = 0.05;
    };
    auto arguments = std::make_shared<Arguments>();
    CLI::App* command = app.add_subcommand("twins", "Counts the pictures of a packed library that have a near-twin");
    command->add_option("content", arguments->content, "the packed content folder (records/ and cdn/pictures/)")
        ->required();
    command->add_option("--pairs", arguments->pairs, "the closest pairs to list")->check(CLI::Range(0, 1000000));
    command->add_option("--most", arguments->most, "the share of pictures that may have a twin")
        ->check(CLI::Range(0.0, 1.0));
    command->callback([arguments] {
        std::string error;
        const auto glances = GlanceAtLibrary(arguments->content, &error);
        if (!glances) {
            std::fprintf(stderr, "prismvale-pack: %s\n", error.c_str());
            throw CLI::RuntimeError(1);
        }
        struct Pair {
            std::size_t a, b;
            Likeness likeness;
        };
        std::vector<Pair> pairs;
        for (std::size_t i = 0; i < glances->size(); ++i) {
            for (std::size_t j = i + 1; j < glances->size(); ++j)
                pairs.push_back({i, j, Compare((*glances)[i], (*glances)[j])});
        }
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& x, const Pair& y) { return x.likeness.layout > y.likeness.layout; });
        std::printf("layout\tcolour dE\ttwin\tpicture\tpicture\n");
        for (std::size_t i = 0; i < pairs.size() && i < std::size_t(arguments->pairs); ++i) {
            const Glance& a = (*glances)[pairs[i].a];
            const Glance& b = (*glances)[pairs[i].b];
            std::printf("%.3f\t%.1f\t%s\t%s\t%s%s\n", pairs[i].likeness.layout, pairs[i].likeness.deltaE,
                        pairs[i].likeness.twin ? "twin" : "-", a.id.c_str(), b.id.c_str(),
                        a.family == b.family ? "\t(one family)" : "");
        }
        const std::size_t twins = NearTwins(*glances).size();
        const auto most = std::size_t(std::floor(double(glances->size()) * arguments->most));
        std::printf("%zu of %zu pictures have a near-twin (at most %zu may)\n", twins, glances->size(), most);
        if (twins > most) throw CLI::RuntimeError(2);
    });
}

} // namespace tools
