/*
 * Draws a terrain of square height tiles, each with its own ground texture, bordered by 16
 * mirrored copies when the map allows. CreateROAMSceneNode only finds the tile names and loads the
 * detail texture; LoadLandscapes must then be called until it answers true, building tiles,
 * fetching textures and linking neighbours step by step. In a frame, OnRegisterSceneNode
 * tessellates the tiles for the active camera, then render writes them one after another into one
 * shared set of vertex buffers, drawing each before the next. Map size and scales are static in
 * Landscape, so a change reaches beyond one tile.
 */
#include "game/Terrain/CROAMSceneNode.h"

#include "game/Scene3d.h"

#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/EDriverFeatures.h"
#include "video/IImage.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>
#include <string>

using engine::core::vector3d;
using engine::core::vector3df;

// Each row gives a source tile, the ring place and the two mirror flags. Tile 0 lies at (-1, -1),
// so its copy at (-1, -2) is one step away in grid Y and flips the picture's x, its copy at (-2,
// -1) flips y, and the corner (-2, -2) flips both. The centre, tile 4, touches no border and is no
// row's source.
const CROAMSceneNode::MirrorSetting CROAMSceneNode::mirrorSettings[kRingTiles] = {
    {0, {-1, -2, 0}, 1, 0}, {0, {-2, -2, 0}, 1, 1}, {0, {-2, -1, 0}, 0, 1}, {1, {-2, 0, 0}, 0, 1},
    {2, {-2, 1, 0}, 0, 1},  {2, {-2, 2, 0}, 1, 1},  {2, {-1, 2, 0}, 1, 0},  {3, {0, -2, 0}, 1, 0},
    {5, {0, 2, 0}, 1, 0},   {6, {1, -2, 0}, 1, 0},  {6, {2, -2, 0}, 1, 1},  {6, {2, -1, 0}, 0, 1},
    {7, {2, 0, 0}, 0, 1},   {8, {2, 1, 0}, 0, 1},   {8, {2, 2, 0}, 1, 1},   {8, {1, 2, 0}, 1, 0},
};

// Answers null on a null argument or when no tile texture is found. File system and driver are
// kept without a grab here, and the destructor still uses the driver, so it must outlive the node.
CROAMSceneNode* CROAMSceneNode::CreateROAMSceneNode(const char* heightMapName, engine::io::IFileSystem* fileSystem,
                                                    engine::video::IVideoDriver* driver, const vector3df& position)
{
    if (!heightMapName || !fileSystem || !driver)
        return nullptr;
    const std::string name(heightMapName);
    // "land1.tga" gives base "land" and extension ".tga", hence the texture "PVR2_land1.tga" and
    // the heights "landh1.tga". A name without a dot is taken whole, its last character included.
    const size_t dot = name.rfind('.');
    std::string ext, base;
    if (dot == std::string::npos) {
        base = name;
    } else {
        ext = name.substr(dot);
        // The character before the dot is the tile digit of the name given.
        base = name.substr(0, dot > 0 ? dot - 1 : 0);
    }
    // The platform's OpenGL ES is 1.1: its tile textures carry the prefix.
    const std::string texturePrefix = "PVR2_" + base;
    engine::core::array<engine::core::stringc> textures, heights;
    for (int i = 1; i <= kMaxTiles; ++i) {
        const std::string t = texturePrefix + std::to_string(i) + ext;
        // The first gap ends the map: with textures 1, 2 and 4 present, two tiles are found.
        // Height files are not looked for here; a missing one shows up only in addLandscape.
        if (!fileSystem->existFile(t.c_str()))
            break;
        textures.push_back(t.c_str());
        heights.push_back((base + "h" + std::to_string(i) + ext).c_str());
    }
    if (textures.size() == 0) {
        __App_info("VYRE", __LINE__, "terrain: no tile texture \"%s1%s\"", texturePrefix.c_str(), ext.c_str());
        return nullptr;
    }
    const size_t slash = name.rfind('\\');
    const std::string detailName = (slash == std::string::npos ? std::string() : name.substr(0, slash)) + "detail.png";
    // The option is switched on just for this load and put back, so textures loaded later by
    // others keep the setting they expect.
    const bool mipmaps = driver->getOption(engine::video::EVDO_TEXTURE_MIPMAPS);
    driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, true);
    engine::video::ITexture* detail = driver->getTexture(detailName.c_str());
    driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, mipmaps);

    CROAMSceneNode* node = new CROAMSceneNode(int(textures.size()), detail, -1);
    node->m_normalTileCount = int(textures.size());
    // The base class's method is enough, as there are no tiles to move yet; addLandscape hands
    // this position to each tile it makes.
    node->ISceneNode::setPosition(position);
    node->m_textureNames = textures;
    node->m_heightNames = heights;
    node->m_tilesFound = int(textures.size());
    // Tiles per side, rounded down: 9 tiles give 3, 4 give 2.
    node->m_gridSize = int(std::sqrt(double(node->m_tilesFound)));
    node->m_fileSystem = fileSystem;
    node->m_driver = driver;
    return node;
}

CROAMSceneNode::CROAMSceneNode(int capacity, engine::video::ITexture* detailTexture, int id)
    : ISceneNode(id), m_detailTexture(detailTexture)
{
    m_tiles.reserve(size_t(std::max(capacity, 0)));
    m_tileTextures.reserve(size_t(std::max(capacity, 0)));
    // The node is not culled as a whole; the camera's frustum goes to the tiles at registration
    // instead.
    setAutomaticCulling(engine::scene::EAC_OFF);
    for (int i = 0; i < 2; ++i) {
        engine::video::SMaterial& m = m_materials[i];
        // Material 0 takes the detail renderer's number as it is now, so that renderer has to be
        // registered before the node is made, or the type stays 0. Material 1 is plain solid, for
        // the tiles drawn without detail.
        m.setMaterialType(i == 0 ? unsigned(Scene3d::m_customMaterialType_Detail) : 0u);
        m.setFlag(engine::video::EMF_LIGHTING, false);
        m.setFlag(engine::video::EMF_WIREFRAME, false);
        m.setFlag(engine::video::EMF_FRONT_FACE_CULLING, true);
        m.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
        m.setFlag(engine::video::EMF_DIFFUSE_BATCHABLE, true);
        m.setFlag(engine::video::EMF_GOURAUD_SHADING, true);
        // The land fades into the camera's linear haze (from nearer than the
        // units, setHaze): unfogged, the far land ran in its own sand colour up
        // to the view's end, a band along the horizon against the hazy sky.
        m.setFlag(engine::video::EMF_FOG_ENABLE, true);
    }
    // One set of buffers serves every tile: each tile's Render overwrites what the tile before it
    // left there.
    const size_t n = TerrainBuffers::kMaxVertices;
    m_indices.reset(new uint16_t[n]());
    m_positions.reset(new vector3d<float>[n]);
    m_texCoords0.reset(new engine::core::vector2d<float>[n]);
    m_texCoords1.reset(new engine::core::vector2d<float>[n]);
    m_colors.reset(new unsigned char[n][4]());
    // Plain pointers into the arrays owned above, so replacing one of those arrays means setting
    // its pointer here again.
    m_buffers.positions = m_positions.get();
    m_buffers.texCoords0 = m_texCoords0.get();
    m_buffers.texCoords1 = m_texCoords1.get();
    m_buffers.colors = m_colors.get();
    m_buffers.indices = m_indices.get();
}

CROAMSceneNode::~CROAMSceneNode()
{
    m_tiles.clear();
    if (m_driver) {
        // A ring tile shares its source's texture: remove each once.
        std::vector<engine::video::ITexture*> done;
        for (engine::video::ITexture* t : m_tileTextures)
            if (t && std::find(done.begin(), done.end(), t) == done.end()) {
                done.push_back(t);
                m_driver->removeTexture(t);
            }
    }
}

// Copies the materials, detail texture and haze but no tiles, tile textures or driver. The copy
// therefore starts without ground, and its Driver() falls back on the scene manager's.
CROAMSceneNode* CROAMSceneNode::clone(engine::scene::ISceneNode*, engine::scene::ISceneManager*)
{
    CROAMSceneNode* n = new CROAMSceneNode(int(m_tiles.capacity()), m_detailTexture, getID());
    n->cloneMembers(this);
    n->m_materials[0] = m_materials[0];
    n->m_materials[1] = m_materials[1];
    n->m_haze = m_haze;
    return n;
}

bool CROAMSceneNode::addLandscape(int index, const char* heightFileName, engine::video::IVideoDriver* driver,
                                  engine::io::IFileSystem* fileSystem, const vector3df& gridOffset, signed char mirrorX,
                                  signed char mirrorY)
{
    // A file that does not open leaves this null and still makes a tile, flat at height 0. Only a
    // file that opens but does not decode, or has the wrong size, makes none.
    engine::io::IReadFile* file =
        fileSystem && heightFileName ? fileSystem->createAndOpenFile(heightFileName) : nullptr;
    const bool added = addLandscape(index, file, heightFileName, driver, gridOffset, mirrorX, mirrorY);
    if (file)
        file->drop();
    return added;
}

bool CROAMSceneNode::addLandscape(int index, engine::io::IReadFile* file, const char* heightFileName,
                                  engine::video::IVideoDriver* driver, const vector3df& gridOffset, signed char mirrorX,
                                  signed char mirrorY)
{
    if (!heightFileName)
        heightFileName = "";
    unsigned char* bytes = nullptr;
    unsigned char defaultHeight = 0;
    int w = 513;
    if (file) {
        engine::video::IImage* image = driver ? driver->createImageFromFile(file) : nullptr;
        if (!image) {
            __App_info("VYRE", __LINE__, "terrain: height tile \"%s\" does not decode; no tile there", heightFileName);
            return false;
        }
        const engine::core::dimension2d<int> dim = image->getDimension();
        w = dim.Width;
        // The first tile sets the size for the rest; until then any allowed width passes. A width
        // of 513 fits, since 512 divides by 128, while 512 does not, as 511 leaves 127.
        const int expected = m_mapSizeSet ? Landscape::s_MapSize + 1 : -1;
        // Patches are 128 steps: a tile is 128 x k + 1 samples square, and every tile
        // matches the first, so no read goes past a tile's heights.
        if (dim.Width != dim.Height || w < 129 || w > kMaxTileWidth || (w - 1) % 128 != 0 ||
            (expected > 0 && w != expected)) {
            __App_info("VYRE", __LINE__,
                       "terrain: height tile \"%s\" is %d x %d; tiles are square, 128 x k + 1 wide (k 1 to 16), "
                       "all as wide as the first; no tile there",
                       heightFileName, dim.Width, dim.Height);
            image->drop();
            return false;
        }
        const bool mirrored = mirrorX || mirrorY;
        // A mirrored tile keeps every fourth sample each way: 513 becomes 1 + 512 / 4 = 129, for
        // samples 0, 4 and so on to 512. Both edges are kept, so the copy still meets its source
        // at the border.
        const int n = mirrored ? 1 + (w - 1) / 4 : w;
        // Not freed here: the array goes to the tile in p.heights.
        bytes = new unsigned char[size_t(n) * size_t(n)];
        int k = 0;
        int hi = 0;
        for (int a = 0; a < w; ++a)
            for (int b = 0; b < w; ++b) {
                if (mirrored && (a % 4 != 0 || b % 4 != 0))
                    continue;
                // The outer index is the picture's x, so heights are stored column by column,
                // sample (a, b) of a full tile at a * w + b. Mirroring reads from the far edge:
                // with w 513, a = 0 reads column 512 and a = 512 reads column 0.
                const engine::video::SColor c =
                    image->getPixel(unsigned(mirrorX ? w - 1 - a : a), unsigned(mirrorY ? w - 1 - b : b));
                const int h = (int(c.getRed()) + int(c.getGreen()) + int(c.getBlue())) / 3;
                bytes[k++] = static_cast<unsigned char>(h);
                hi = std::max(hi, h);
            }
        image->drop();
        // A nearly flat tile (a lake, a plain) keeps its heights: drawn flat at
        // its highest, it stood a step above the shore's tiles along its border,
        // a crack the sky showed through.
        defaultHeight = static_cast<unsigned char>(hi);
    } else if (m_mapSizeSet && Landscape::s_MapSize != 512) {
        w = Landscape::s_MapSize + 1;
    }
    // Has to come before the first tile's Init, and happens once per node. If the first tile has
    // no file, w is still 513 and the size is fixed at 512 steps, which every later picture must
    // match.
    if (!m_mapSizeSet) {
        Landscape::InitAll(w - 1);
        m_mapSizeSet = true;
    }
    LandscapeParams p;
    p.heights = bytes;
    p.defaultHeight = defaultHeight;
    p.position = getPosition();
    p.gridOffset = gridOffset;
    p.mirrorX = mirrorX;
    p.mirrorY = mirrorY;
    auto tile = std::make_unique<Landscape>();
    tile->Init(p);
    tile->m_index = index;
    m_tiles.push_back(std::move(tile));
    return true;
}

// Does one small piece of work per call, so that a loading screen can draw in between, and answers
// true when finished. A phase with nothing left spends one call moving on: nine tiles with their
// ring take 10 + 17 + 10 + 17 calls, one to link and one to answer true, 56 in all. Stop there, as
// a further call starts over and appends the tiles again.
bool CROAMSceneNode::LoadLandscapes()
{
    switch (m_loadPhase) {
    case 0:
        if (m_loadStep < m_tilesFound) {
            const int s = m_loadStep++;
            const int g = std::max(m_gridSize, 1);
            // Tiles are numbered along grid Y first, with the map's first corner at (-1, -1): with
            // g 3, tile 5 goes to (5 / 3 - 1, 5 % 3 - 1) = (0, 1).
            addLandscape(s, m_heightNames[unsigned(s)].c_str(), m_driver, m_fileSystem,
                         vector3df(float(s / g - 1), float(s % g - 1), 0.f), 0, 0);
            return false;
        }
        break;
    case 1:
        if (!ringSupported()) {
            if (m_tilesFound < 9 && !m_ringWarned) {
                m_ringWarned = true;
                __App_info("VYRE", __LINE__, "terrain: %d tiles; the mirrored border needs a 3 x 3 map, none built",
                           m_tilesFound);
            }
            break;
        }
        if (m_loadStep < kRingTiles) {
            const MirrorSetting& row = mirrorSettings[m_loadStep];
            const int s = m_loadStep++;
            // Reads the source tile's height file a second time. Every row sets at least one
            // mirror flag, so all ring tiles are stored at the reduced resolution.
            addLandscape(m_tilesFound + s, m_heightNames[unsigned(row.sourceTile)].c_str(), m_driver, m_fileSystem,
                         row.gridOffset, row.mirrorX, row.mirrorY);
            return false;
        }
        break;
    case 2:
        if (m_loadStep < m_tilesFound) {
            const int s = m_loadStep++;
            const bool mip = m_driver ? m_driver->getOption(engine::video::EVDO_TEXTURE_MIPMAPS) : false;
            engine::video::ITexture* t = nullptr;
            if (m_driver) {
                // With mip levels: seen at a slant towards the horizon, a tile's
                // texels shrink below a pixel and would shimmer without them.
                m_driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, true);
                t = m_driver->getTexture(m_textureNames[unsigned(s)].c_str());
                m_driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, mip);
            }
            if (t)
                t->setWrap(engine::video::ETC_REPEAT);
            // Pushed even when null, so that a texture's index stays its tile number; the next
            // phase looks sources up by that number.
            m_tileTextures.push_back(t);
            return false;
        }
        break;
    case 3:
        if (ringSupported() && m_loadStep < kRingTiles) {
            // The ring borrows the map's texture pointers, so the map's textures must all be in
            // the list before this phase.
            m_tileTextures.push_back(m_tileTextures[size_t(mirrorSettings[m_loadStep++].sourceTile)]);
            return false;
        }
        break;
    case 4:
        // Runs last, when every tile that will exist has been added.
        linkNeighbours();
        break;
    default:
        m_loadPhase = 0;
        m_loadStep = 0;
        return true;
    }
    ++m_loadPhase;
    m_loadStep = 0;
    return false;
}

void CROAMSceneNode::linkNeighbours()
{
    // Tiles by their place; a refused tile leaves its place empty.
    const int g = m_gridSize;
    // Finds a tile by its grid place, shifted so that the lowest corner is (0, 0): the bare map
    // starts at -1 and needs 1, the ringed one starts at -2 and needs 2, which puts (-2, 1) at (0,
    // 3). Null outside the layout or where no tile stands, which SetNeighbors then gets for that
    // side.
    auto atGrid = [&](int x, int y, int side, int originOffset) -> Landscape* {
        if (x < 0 || y < 0 || x >= side || y >= side)
            return nullptr;
        for (const auto& t : m_tiles) {
            const vector3df& o = t->getGridOffset();
            if (int(std::lround(o.X)) + originOffset == x && int(std::lround(o.Y)) + originOffset == y)
                return t.get();
        }
        return nullptr;
    };
    if (!ringSupported()) {
        for (int x = 0; x < g; ++x)
            for (int y = 0; y < g; ++y) {
                // Only every other tile, as on a chessboard's dark squares, makes the call. Two
                // tiles sharing a border always differ in this parity, so each border is handed
                // over once, from its even side.
                if ((x + y) % 2 != 0)
                    continue;
                Landscape* t = atGrid(x, y, g, 1);
                if (t)
                    t->SetNeighbors(atGrid(x, y - 1, g, 1), atGrid(x, y + 1, g, 1), atGrid(x - 1, y, g, 1),
                                    atGrid(x + 1, y, g, 1));
            }
        return;
    }
    // The 3 x 3 map and its ring as one 5 x 5 layout.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
            // The same chessboard rule, here giving 13 calling places out of 25.
            if ((x + y) % 2 != 0)
                continue;
            Landscape* t = atGrid(x, y, 5, 2);
            if (t)
                t->SetNeighbors(atGrid(x, y - 1, 5, 2), atGrid(x, y + 1, 5, 2), atGrid(x - 1, y, 5, 2),
                                atGrid(x + 1, y, 5, 2));
        }
}

// Besides registering, this prepares the frame's triangles, so render relies on it having run. A
// hidden node or a scene without a camera skips both.
void CROAMSceneNode::OnRegisterSceneNode()
{
    engine::scene::ISceneManager* smgr = getSceneManager();
    if (!isVisible() || !smgr || !smgr->getActiveCamera())
        return;
    smgr->registerNodeForRendering(this, &m_materials[0], nullptr, engine::scene::ESNRP_AUTOMATIC, nullptr,
                                   engine::scene::ESNRP_NODE_LAYER);
    engine::scene::ICameraSceneNode* cam = smgr->getActiveCamera();
    // Copied into a member, so the address given to ResetAll stays valid after this call. A camera
    // without a frustum leaves the previous one in use.
    if (const engine::scene::SViewFrustum* f = cam->getViewFrustum())
        m_frustum = *f;
    // Camera and frustum come first, then every Reset, then every Tessellate. The loops stay apart
    // because splitting a triangle at a border can split the linked tile's too, and a later Reset
    // of that tile would throw the split away.
    Landscape::ResetAll(cam->getAbsolutePosition(), &m_frustum);
    for (const auto& t : m_tiles)
        t->Reset();
    for (const auto& t : m_tiles)
        t->Tessellate();
}

// Describes the shared buffers by address and stride: 12 bytes for three floats, 8 for two, 4 for
// a colour. There are no normals, as both materials have lighting off.
engine::video::S3DVertexComponentArrays CROAMSceneNode::Arrays() const
{
    engine::video::S3DVertexComponentArrays arrays;
    arrays.Position = {engine::video::ECT_FLOAT, m_positions.get(), 12};
    arrays.Normal.Data = nullptr;
    arrays.TexCoord[0].Type = engine::video::ECT_FLOAT;
    arrays.TexCoord[0].Data = m_texCoords0.get();
    arrays.TexCoord[0].Stride = 8;
    arrays.TexCoord[1].Type = engine::video::ECT_FLOAT;
    arrays.TexCoord[1].Data = m_texCoords1.get();
    arrays.TexCoord[1].Stride = 8;
    arrays.Color[0] = {engine::video::ECT_UNSIGNED_BYTE, m_colors.get(), 4};
    return arrays;
}

engine::video::IVideoDriver* CROAMSceneNode::Driver() const
{
    if (m_driver)
        return m_driver;
    engine::scene::ISceneManager* smgr = getSceneManager();
    return smgr ? smgr->getVideoDriver() : nullptr;
}

// Gives the driver both materials with the kinds of texture render uses, without needing a tile.
// The one triangle has vertex 0 at all three corners, so its area is zero and no pixel changes.
void CROAMSceneNode::DrawEachMaterial()
{
    engine::video::IVideoDriver* driver = Driver();
    if (!driver)
        return;
    engine::video::S3DVertexComponentArrays arrays = Arrays();
    const uint16_t point[3] = {0, 0, 0};
    driver->setTransform(engine::video::ETS_WORLD, engine::core::matrix4());
    for (int k = 0; k < 2; ++k) {
        engine::video::SMaterial& m = m_materials[k];
        m.setTexture(0, m_tileTextures.empty() ? nullptr : m_tileTextures[0]);
        m.setTexture(1, k == 0 ? m_detailTexture : nullptr);
        driver->setMaterial(m);
        driver->drawVertexPrimitiveList(&arrays, point, 0, 1, 1, engine::video::EVT_COMPONENT_ARRAYS,
                                        engine::scene::EPT_TRIANGLES, engine::video::EIT_16BIT, nullptr);
    }
}

void CROAMSceneNode::render(void*)
{
    engine::video::IVideoDriver* driver = Driver();
    if (!driver)
        return;
    // Can be built before any tile is written, since it holds only addresses; the contents change
    // under it with each tile.
    engine::video::S3DVertexComponentArrays arrays = Arrays();
    m_materials[0].setTexture(1, m_detailTexture);
    m_materials[1].setTexture(1, nullptr);
    // The ground's haze begins at its own distance. The loop runs entirely under this fog, and the
    // call after it puts back the start distance meant for everything else.
    if (m_haze.set)
        driver->setFog(m_haze.colour, true, m_haze.groundStart, m_haze.end, m_haze.density, false, false);
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        Landscape* tile = m_tiles[i].get();
        // Indices below m_normalTileCount draw with the detail texture, the later ones without it.
        engine::video::SMaterial& m = m_materials[int(i) < m_normalTileCount ? 0 : 1];
        m.setTexture(0, i < m_tileTextures.size() ? m_tileTextures[i] : nullptr);
        driver->setMaterial(m);
        // Fills the shared buffers and sets the two counts read next; the draw below has to follow
        // before another tile's Render.
        tile->Render(driver, &m_buffers);
        // Both counts are held to their limits, so the draw never asks for more than these maxima.
        // A tile with no triangles is skipped.
        const int triangles = std::min(tile->m_TrianglesWritten, Landscape::kMaxPatchTriangles);
        const int vertices = std::min(tile->m_VerticesWritten, TerrainBuffers::kMaxVertices);
        m_lastTriangles = triangles;
        if (triangles > 0) {
            engine::core::matrix4 world;
            // One factor on all three axes, heights included; the vertical scale is not applied in
            // this matrix.
            world[0] = world[5] = world[10] = Landscape::s_TerrainScale;
            world.setTranslation(tile->getWorldPosition());
            driver->setTransform(engine::video::ETS_WORLD, world);
            driver->drawVertexPrimitiveList(&arrays, m_indices.get(), 0, unsigned(vertices), unsigned(triangles),
                                            engine::video::EVT_COMPONENT_ARRAYS, engine::scene::EPT_TRIANGLES,
                                            engine::video::EIT_16BIT, nullptr);
        }
    }
    if (m_haze.set)
        driver->setFog(m_haze.colour, true, m_haze.start, m_haze.end, m_haze.density, false, false);
}

// Only stores the values; the driver's fog changes at the next render. Until the first call,
// render leaves the fog as it finds it.
void CROAMSceneNode::setHaze(engine::video::SColor colour, float groundStart, float start, float end, float density)
{
    m_haze.colour = colour;
    m_haze.groundStart = groundStart;
    m_haze.start = start;
    m_haze.end = end;
    m_haze.density = density;
    m_haze.set = true;
}

void CROAMSceneNode::setPosition(const vector3df& position)
{
    // Each tile holds its own offset, so moving only the node would leave the ground where it was.
    for (const auto& t : m_tiles)
        t->setOffset(position);
    ISceneNode::setPosition(position);
}

// Answers from the first tile that covers the point, in the order they were added, map before
// ring. On false, height and normal are left untouched.
bool CROAMSceneNode::checkHeight(const vector3df& point, float& height, vector3df& normal) const
{
    CollisionInfo info;
    info.end = point;
    // The largest float, so that no distance between the point and the ground is too great, unlike
    // the 10 used for collisions.
    info.margin = 3.4028235e38f;
    for (const auto& t : m_tiles)
        if (t->ComputeHeight(info)) {
            height = info.height;
            // The shadow lies across the slope: it needs the ground's own normal.
            normal = info.normal;
            normal.normalize();
            return true;
        }
    return false;
}

bool CROAMSceneNode::checkHeight(const vector3df& point, float& height) const
{
    vector3df normal;
    return checkHeight(point, height, normal);
}

// The first tile to report a hit ends the search; hits on different tiles are not compared by
// distance. The normal is passed on as the tile gives it, without the normalizing checkHeight
// does. On false the outputs keep their values.
bool CROAMSceneNode::checkCollision(const vector3df& start, const vector3df& end, vector3df& hitPoint,
                                    vector3df& normal) const
{
    CollisionInfo info;
    info.start = start;
    info.end = end;
    info.margin = 10.f;
    for (const auto& t : m_tiles)
        if (t->ComputeCollision(info)) {
            hitPoint = info.hitPoint;
            normal = info.normal;
            return true;
        }
    return false;
}

bool CROAMSceneNode::checkCollision(const vector3df& point, vector3df& hitPoint, vector3df& normal) const
{
    // The segment has no length here: start and end are the same point.
    return checkCollision(point, point, hitPoint, normal);
}

void CROAMSceneNode::setTerrainScale(float scale)
{
    // Written as a negated test so that NaN is refused along with zero and negative values, before
    // the division below.
    if (scale == Landscape::s_TerrainScale || !(scale > 0.f))
        return;
    // Scale and inverse must change together, a scale of 0.5 going with 2, and before the distance
    // table is rebuilt, as that call takes no argument. The tiles are told last.
    Landscape::s_TerrainScale = scale;
    Landscape::s_InvTerrainScale = 1.f / scale;
    Landscape::InitDistanceTable();
    for (const auto& t : m_tiles)
        t->setScale(scale);
}

// Changes only the static pair, without touching the tiles or the distance table. Zero, negative
// values and NaN are ignored, which keeps the inverse from dividing by zero.
void CROAMSceneNode::setVerticalScale(float scale)
{
    if (!(scale > 0.f))
        return;
    Landscape::s_VerticalScale = scale;
    Landscape::s_InvVerticalScale = 1.f / scale;
}
