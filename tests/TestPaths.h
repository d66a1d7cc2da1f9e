// Where a test finds the checkout, the build tree and the content made at build time.
// Every test source sees these names (the test executables include this header on
// their own); their values live in one small source that CMake writes per test
// executable, so no other test source holds a path and a clone of the repository in
// another folder still finds them in the compiler cache. Each name is a NUL-terminated
// array: join it to other text with std::string, not by putting literals beside it.
#pragma once

namespace vyre_test_paths
{
extern const char VYRE_TEST_DATA_DIR[];
extern const char VYRE_TEST_BUILD_DIR[];
extern const char VYRE_SOURCE_DIR[];
extern const char VYRE_ABC_MOVIES[];
extern const char VYRE_RENDER_MOVIES[];
extern const char VYRE_CONTENT_DIR[];
extern const char VYRE_COLLADA_FILES[];
extern const char VYRE_COLLADA_DATA[];
extern const char VYRE_BDAE_CHECK[];
extern const char VYRE_VIDEO_IMAGES[];
extern const char VYRE_VIDEO_BTEX[];
extern const char VYRE_TERRAIN_CONTENT[];
extern const char VYRE_SEGMENT_REFERENCE[];
extern const char VYRE_MOVIES_DIR[];
extern const char VYRE_PLAIN_EFFECTS_DIR[];
extern const char VYRE_TERRAIN_TILES[];
extern const char VYRE_COLLISION_MODELS[];
} // namespace vyre_test_paths

// A name inside its own definition is not expanded again: each becomes the array above.
#define VYRE_TEST_DATA_DIR vyre_test_paths::VYRE_TEST_DATA_DIR
#define VYRE_TEST_BUILD_DIR vyre_test_paths::VYRE_TEST_BUILD_DIR
#define VYRE_SOURCE_DIR vyre_test_paths::VYRE_SOURCE_DIR
#define VYRE_ABC_MOVIES vyre_test_paths::VYRE_ABC_MOVIES
#define VYRE_RENDER_MOVIES vyre_test_paths::VYRE_RENDER_MOVIES
#define VYRE_CONTENT_DIR vyre_test_paths::VYRE_CONTENT_DIR
#define VYRE_COLLADA_FILES vyre_test_paths::VYRE_COLLADA_FILES
#define VYRE_COLLADA_DATA vyre_test_paths::VYRE_COLLADA_DATA
#define VYRE_BDAE_CHECK vyre_test_paths::VYRE_BDAE_CHECK
#define VYRE_VIDEO_IMAGES vyre_test_paths::VYRE_VIDEO_IMAGES
#define VYRE_VIDEO_BTEX vyre_test_paths::VYRE_VIDEO_BTEX
#define VYRE_TERRAIN_CONTENT vyre_test_paths::VYRE_TERRAIN_CONTENT
#define VYRE_SEGMENT_REFERENCE vyre_test_paths::VYRE_SEGMENT_REFERENCE
#define VYRE_MOVIES_DIR vyre_test_paths::VYRE_MOVIES_DIR
#define VYRE_PLAIN_EFFECTS_DIR vyre_test_paths::VYRE_PLAIN_EFFECTS_DIR
#define VYRE_TERRAIN_TILES vyre_test_paths::VYRE_TERRAIN_TILES
#define VYRE_COLLISION_MODELS vyre_test_paths::VYRE_COLLISION_MODELS
