#pragma once
// The scene's own reckoning of a draw entry's look (Scene3d::WarmUpLook), by which its
// warm-ups spread their draws over frames, held to the rasteriser's model of a look
// (osp/GlLooks.h): each entry of the present scene is drawn alone (lit by `lights`, as
// Scene3d::WarmUp takes them), and two entries the scene counts as one look must draw
// the same looks there, or a step counted as one new look builds more.
#include "game/Scene3d.h"

#include <osp/GlLooks.h>
#include <osp/GlRecorder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// Answers the number of entries that share their look with an earlier one.
inline int ExpectEntriesOfOneSceneLookDrawTheSame(osp::gl::Recorder& rec, osp::gl::LookTracker& looks,
                                                  unsigned lights = 0)
{
    Scene3d* scene = Scene3d::GetInstance();
    std::vector<Scene3d::WarmUpLook> entries;
    const int count = scene->WarmUp(lights, {}, false, Scene3d::WarmUpPart::Whole, 0, 0, &entries);
    std::vector<std::set<std::string>> drawn;
    for (int i = 0; i < count; ++i) {
        looks.takeDrawn();
        scene->WarmUp(lights, {}, false, Scene3d::WarmUpPart::Whole, i, 1);
        rec.clearCalls();
        drawn.push_back(looks.takeDrawn());
    }
    // Each entry against the first of its look; an entry that draws nothing as it is
    // (the first mission has such a sky node) builds no program.
    int pairs = 0;
    for (size_t j = 0; j < entries.size(); ++j) {
        size_t i = 0;
        while (i < j && (drawn[i].empty() || !(entries[i] == entries[j])))
            ++i;
        if (i == j || drawn[j].empty())
            continue;
        ++pairs;
        EXPECT_EQ(drawn[i], drawn[j]) << "entries " << i << " and " << j << " draw"
                                      << osp::gl::listed({drawn[i].begin(), drawn[i].end()}) << "\nand"
                                      << osp::gl::listed({drawn[j].begin(), drawn[j].end()});
    }
    return pairs;
}
