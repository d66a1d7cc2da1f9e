// The targeting marks over the mission picture: which icon cell and colour each
// kind of object gets, how far icons shrink, the arrow toward what is off
// screen, and that nothing is drawn during a cinematic or in the lose camera.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/VyreGame.h"

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/CNullDriver.h"
#include "video/ITexture.h"
#include "video/SMaterial.h"

#include "WeaponWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

typedef engine::core::vector3d<float> vec3;
using engine::core::position2d;
using engine::core::rect;
using engine::video::SColor;

// A null driver that keeps the 2D draws the marks make.
class RecordingDriver : public engine::video::CNullDriver
{
public:
    // One captured rectangle draw, holding copies of the driver state in force at that moment.
    // Later state changes, such as the texture transform being reset after an arrow, don't alter
    // what was recorded.
    struct Quad
    {
        // Comes from the last set2DTexture call, since draw2DRectangle is not given a texture
        // itself.
        const engine::video::ITexture* texture;
        rect<int> destination, source;
        // Only the first of the colours passed in is kept, so a gradient would go unnoticed. A
        // null colour array is recorded as a default SColor.
        SColor colour;
        engine::core::matrix4 textureMatrix;
        rect<int> scissor;
    };
    struct Polygon
    {
        position2d<int> centre;
        float radius;
        SColor colour;
    };
    // The size matches the 800 by 480 that SetUp puts in VyreGame::kScreenDimensions, so screen
    // positions in the tests centre on (400, 240).
    explicit RecordingDriver(engine::io::IFileSystem* files)
        : CNullDriver(files, engine::core::dimension2d<int>(800, 480))
    {}
    void set2DTexture(const engine::video::ITexture* texture, bool alpha) override { current = texture; }
    void setTransform(engine::video::E_TRANSFORMATION_STATE state, const engine::core::matrix4& m) override
    {
        // Only the first texture stage is remembered, because that is where an arrow's turn shows
        // up. Every state still goes on to CNullDriver, which draw3DLine relies on when it asks
        // for the world transform.
        if (state == engine::video::ETS_TEXTURE_0)
            textureMatrix = m;
        CNullDriver::setTransform(state, m);
    }
    void draw2DRectangle(const rect<int>& destination, const rect<int>& source, const SColor* colours,
                         const rect<int>* clip) override
    {
        // Nothing is drawn; the arguments are joined with the current texture, texture transform
        // and scissor. The clip argument is not recorded, so a test can see clipping only through
        // the scissor.
        quads.push_back({current, destination, source, colours ? colours[0] : SColor(), textureMatrix, scissor});
    }
    void setScissor(const rect<int>& r) override { scissor = r; }
    // An empty rectangle stands for no scissor, so a test can compare with rect<int>() to see that
    // the drawing code cleaned up after itself.
    void resetScissor() override { scissor = rect<int>(); }
    // The scissor set (an empty rectangle: none).
    rect<int> scissor;
    void draw2DImage(const engine::video::ITexture* texture, const position2d<int>& at, const rect<int>& source,
                     const rect<int>* clip, SColor colour, bool alpha) override
    {
        // Images go in a list of their own, apart from the quads, so Drawn never finds them.
        images.push_back({texture, at, source, alpha});
    }
    struct Image
    {
        const engine::video::ITexture* texture;
        position2d<int> at;
        rect<int> source;
        bool alpha;
    };
    std::vector<Image> images;
    void draw2DPolygon(position2d<int> centre, float radius, SColor colour, int count) override
    {
        polygons.push_back({centre, radius, colour});
    }
    void setMaterial(const engine::video::SMaterial& m) override
    {
        // A copy is kept because lines carry no material of their own; draw3DLine stores whichever
        // one was set last.
        material = m;
        CNullDriver::setMaterial(m);
    }
    void draw3DLine(const vec3& start, const vec3& end, SColor colour) override
    {
        // The world transform and material are taken per line, so a test can tell under which
        // state each one was drawn and not just the state left at the end.
        lines.push_back({start, end, colour, getTransform(engine::video::ETS_WORLD), material});
    }
    struct Line
    {
        vec3 start, end;
        SColor colour;
        engine::core::matrix4 world;
        engine::video::SMaterial material;
    };
    engine::video::SMaterial material;
    std::vector<Line> lines;
    const engine::video::ITexture* current = nullptr;
    engine::core::matrix4 textureMatrix;
    std::vector<Quad> quads;
    std::vector<Polygon> polygons;
};

// A texture of a size and nothing else.
class SizedTexture : public engine::video::ITexture
{
public:
    // The one size serves as both the original and the current size, so code that scales by their
    // ratio gets 1.
    SizedTexture(const char* name, int w, int h) : ITexture(name), size(w, h) {}
    // There are no pixels behind this texture, so it suits only code that reads its size and
    // identity.
    void* lock(bool) override { return nullptr; }
    void unlock() override {}
    const engine::core::dimension2d<int>& getOriginalSize() const override { return size; }
    const engine::core::dimension2d<int>& getSize() const override { return size; }
    engine::video::E_DRIVER_TYPE getDriverType() const override { return engine::video::EDT_NULL; }
    engine::video::ECOLOR_FORMAT getColorFormat() const override { return engine::video::ECF_A8R8G8B8; }
    // Four bytes a pixel, to agree with the A8R8G8B8 format reported above: a texture 256 wide has
    // a pitch of 1024.
    unsigned getPitch() const override { return unsigned(size.Width) * 4; }
    void regenerateMipMapLevels() override {}
    engine::core::dimension2d<int> size;
};

// A controller of any kind, with the icon column it reports.
class Marked : public ObjectController
{
public:
    // Type and icon column are fixed here, while the target is set afterwards with
    // SetTargetObject, as the missile cases do.
    Marked(CDynamicObject* object, int type, int icon) : ObjectController(object), m_type(type), m_icon(icon) {}
    int GetControllerType() override { return m_type; }
    int GetIconIndex() override { return m_icon; }
    int m_type, m_icon;
};

// Sets up a level with a player at the origin, stand-alone textures for the marks and a
// RecordingDriver in place of the engine's driver. A test adds Marked controllers, calls a drawing
// method of the level or the player, then reads the recorder's lists. Those lists only grow, so a
// test that draws more than once must clear them in between. TearDown has to put the real driver
// back before the base fixture is torn down.
class TargetingMarksTest : public WeaponWorldTest
{
protected:
    void SetUp() override
    {
        WeaponWorldTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a half-built world.
        if (HasFatalFailure())
            return;
        VyreGame::kScreenDimensions[0] = 800;
        VyreGame::kScreenDimensions[1] = 480;
        Scene3d::GetInstance()->Init();
        // The player at the origin looks along -Y (a model's forward), Z up.
        CDynamicObject* object = NewObject(vec3(0.f, 0.f, 0.f));
        player = new PlayerController(object);
        level->AddObjController(player);
        level->m_playerController = player;
        Look(vec3(0.f, 0.f, 0.f), vec3(0.f, -1.f, 0.f), vec3(0.f, 0.f, 1.f));

        // Saved before the swap below, so that TearDown can restore it. The recorder goes in only
        // after the scene and textures exist, so the setup above still runs on the real driver.
        realDriver = CEngine::s_driver;
        level->m_unitIcons = Texture(256, 128, "units_icons.tga");
        level->m_unitIcons2 = Texture(128, 128, "units_icons2.tga");
        level->m_lockArrow = Texture(32, 32, "lockArrow.tga");
        level->m_allyArrow = Texture(32, 32, "allyArrow.tga");
        level->m_missileArrow = Texture(32, 32, "missileArrow.tga");
        recorder = new RecordingDriver(CEngine::s_device->getFileSystem());
        CEngine::s_driver = recorder;
        ASSERT_NE(level->m_unitIcons, nullptr);
        ASSERT_NE(level->m_lockArrow, nullptr);
        // Checks camera and projection together before any test relies on them: a point 50000
        // units straight ahead must land in the middle of the 800 by 480 screen.
        const position2d<int> centre = Scene3d::GetScreenPos(vec3(0.f, -50000.f, 0.f));
        ASSERT_EQ(centre, position2d<int>(400, 240));
    }
    void TearDown() override
    {
        // The level's pointers are cleared before the textures are dropped below, so it is not
        // left pointing at textures this fixture has released.
        level->m_unitIcons = level->m_unitIcons2 = level->m_lockArrow = level->m_allyArrow = level->m_missileArrow =
            nullptr;
        // The recorder is null if SetUp returned early. The driver was not swapped in that case,
        // and restoring the still null realDriver would leave the engine without one.
        if (recorder) {
            CEngine::s_driver = realDriver;
            recorder->drop();
        }
        for (engine::video::ITexture* t : textures)
            t->drop();
        WeaponWorldTest::TearDown();
    }
    engine::video::ITexture* Texture(int w, int h, const char* name)
    {
        // The fixture keeps the reference that comes with creation and gives it up in TearDown;
        // the level only borrows the pointer.
        textures.push_back(new SizedTexture(name, w, h));
        return textures.back();
    }
    std::vector<engine::video::ITexture*> textures;
    // The scene camera and the camera control both at eye looking along forward.
    void Look(const vec3& eye, const vec3& forward, const vec3& up)
    {
        engine::scene::ICameraSceneNode* camera = Scene3d::GetInstance()->GetCurCameraNode();
        ASSERT_NE(camera, nullptr);
        camera->setPosition(eye);
        // Only the direction matters here, so 1000 units is an arbitrary distance along forward.
        camera->setTarget(eye + forward * 1000.f);
        camera->setUpVector(up);
        // No frame is run at this point, so the camera node is brought up to date by hand. The
        // arrow test reads its view matrix right after calling Look.
        camera->updateAbsolutePosition();
        camera->OnRegisterSceneNode();
        CCameraControl& control = level->m_cameraControl;
        control.m_position = eye;
        control.m_lookAt = eye + forward * 1500000.f;
        control.m_up = up;
        // Points from the look-at point back to the eye, so both must be set first. With the eye
        // at the origin and forward (0, -1, 0) it comes out as (0, 1, 0).
        control.m_back = (control.m_position - control.m_lookAt).normalize();
    }
    // Creates an object at the given place and registers a Marked controller for it with the
    // level. Tests that loop over cases remove it again, so that each pass sees only its own mark.
    Marked* Add(const vec3& at, int type, int icon = 3)
    {
        CDynamicObject* object = NewObject(at);
        Marked* c = new Marked(object, type, icon);
        level->AddObjController(c);
        return c;
    }
    // The quads drawn with a texture.
    std::vector<RecordingDriver::Quad> Drawn(const engine::video::ITexture* texture) const
    {
        // Returns copies in draw order, which stay valid after the recorder's list is cleared.
        std::vector<RecordingDriver::Quad> out;
        for (const RecordingDriver::Quad& q : recorder->quads)
            if (q.texture == texture)
                out.push_back(q);
        return out;
    }

    PlayerController* player = nullptr;
    RecordingDriver* recorder = nullptr;
    engine::video::IVideoDriver* realDriver = nullptr;
};

TEST_F(TargetingMarksTest, EachKindGetsItsCellAndColour)
{
    struct Case
    {
        const char* what;
        int type, icon;
        bool aimedAtPlayer;
        int column, row; // -1: no icon
        SColor colour;
    };
    // The missile and bomb rows report icon 7, yet a missile is expected in column 0 of row 3 and
    // a bomb in no cell at all. This shows that the reported column counts only for enemies and
    // allies.
    const Case cases[] = {
        {"enemy", CONTROLLER_ENEMY, 3, false, 3, 0, COLOR_YELLOW},
        {"enemy ship", CONTROLLER_ENEMY, 4, false, 4, 0, COLOR_YELLOW},
        {"ally", CONTROLLER_ALLY, 5, false, 5, 0, COLOR_GREEN},
        {"missile at the player", CONTROLLER_MISSILE, 7, true, 0, 3, COLOR_RED},
        {"missile at someone else", CONTROLLER_MISSILE, 7, false, -1, -1, SColor()},
        {"bomb", CONTROLLER_BOMB, 7, false, -1, -1, SColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Marked* m = Add(vec3(0.f, -50000.f, 0.f), c.type, c.icon);
        if (c.aimedAtPlayer)
            m->SetTargetObject(player->GetObject());
        // Cleared on each pass, otherwise the counts below would include the marks of earlier
        // cases.
        recorder->quads.clear();
        recorder->polygons.clear();
        level->DrawTargetingReticule();
        const std::vector<RecordingDriver::Quad> icons = Drawn(level->m_unitIcons);
        if (c.column < 0) {
            EXPECT_TRUE(icons.empty());
        } else {
            ASSERT_EQ(icons.size(), 1u);
            // Cells lie 32 pixels apart but the rectangle spans 33, so column 3 of row 0 is (96,
            // 0) to (129, 33), and the missile's cell is (0, 96) to (33, 129).
            EXPECT_EQ(icons[0].source, rect<int>(32 * c.column, 32 * c.row, 32 * c.column + 33, 32 * c.row + 33));
            EXPECT_EQ(icons[0].colour, c.colour);
            // Straight ahead: the screen's centre.
            EXPECT_EQ(icons[0].destination, rect<int>(400 - 16, 240 - 16, 400 - 16 + 33, 240 - 16 + 33));
        }
        // A bomb is marked by a polygon instead of an icon cell, so its case expects one polygon,
        // and the other cases expect none.
        if (c.type == CONTROLLER_BOMB) {
            ASSERT_EQ(recorder->polygons.size(), 1u);
            EXPECT_EQ(recorder->polygons[0].colour, COLOR_RED);
            EXPECT_EQ(recorder->polygons[0].radius, 10.f);
        } else {
            EXPECT_TRUE(recorder->polygons.empty());
        }
        // Left in the level, this object would add its mark to the next case and break the exact
        // counts.
        level->RemoveObjController(m);
    }
}

TEST_F(TargetingMarksTest, TheLockedTargetIsRedOverItsBackdropAndFarIconsShrink)
{
    // The three are expected to be drawn in the order they are added, which is what the indices
    // below rely on.
    Marked* near = Add(vec3(0.f, -150000.f, 0.f), CONTROLLER_ENEMY);
    Marked* mid = Add(vec3(1000.f, -300000.f, 0.f), CONTROLLER_ENEMY);
    Marked* far = Add(vec3(-1000.f, -600000.f, 0.f), CONTROLLER_ENEMY);
    // Target and lock are set directly, so the test does not depend on how a lock is gained over
    // time.
    player->SetTargetObject(mid->GetObject());
    player->m_locked = true;
    level->DrawTargetingReticule();
    const std::vector<RecordingDriver::Quad> icons = Drawn(level->m_unitIcons);
    ASSERT_EQ(icons.size(), 4u) << "three icons and the target's backdrop";
    EXPECT_EQ(icons[0].destination.getWidth(), 33) << "150000 away: full size";
    EXPECT_EQ(icons[0].colour, COLOR_YELLOW);
    // The backdrop uses the same texture as the icons, hence the fourth quad. It is told apart by
    // its empty source rectangle and sits just before the target's icon, at the same destination.
    EXPECT_EQ(icons[1].source, rect<int>(0, 0, 0, 0)) << "the lock backdrop comes first";
    EXPECT_EQ(icons[1].destination, icons[2].destination);
    // 33 x 0.8 = 26.4 and 33 x 0.4 = 13.2, which become whole widths of 26 and 13.
    EXPECT_EQ(icons[2].destination.getWidth(), 26) << "300000 away: 0.8";
    EXPECT_EQ(icons[2].colour, COLOR_RED) << "locked";
    EXPECT_EQ(icons[3].destination.getWidth(), 13) << "600000 away: 0.4";
    (void)near;
    (void)far;
}

// The arrow's place and turn against the target's position in the scene
// camera's own view space: the arrow sits on the circle in the target's
// direction, and its texture's tip (top centre) is what the screen shows there.
TEST_F(TargetingMarksTest, TheOffScreenTargetsArrowPointsTowardIt)
{
    const vec3 eye(1000.f, 2000.f, 3000.f);
    vec3 forward(0.3f, -1.f, 0.2f);
    forward.normalize();
    vec3 up = vec3(0.f, 0.f, 1.f);
    // Look uses the up vector as given, so the part of it that lies along forward is taken out
    // first, leaving the two at right angles.
    up = (up - forward * forward.dotProduct(up)).normalize();
    Look(eye, forward, up);
    // The player moves to the camera's eye so that directions from the player and from the camera
    // agree.
    player->GetObject()->m_position = eye;
    // All four lie behind the camera. For the first, the dot product with the unnormalised forward
    // is 0.3 x 50000 - 1 x 40000 = -25000.
    const vec3 targets[] = {eye + vec3(50000.f, 40000.f, 0.f), eye + vec3(-70000.f, 0.f, 30000.f),
                            eye + vec3(0.f, 90000.f, -20000.f), eye + vec3(-5000.f, 10000.f, -90000.f)};
    const engine::core::matrix4& view = Scene3d::GetInstance()->GetCurCameraNode()->getViewMatrix();
    for (const vec3& at : targets) {
        Marked* m = Add(at, CONTROLLER_ENEMY);
        player->SetTargetObject(m->GetObject());
        recorder->quads.clear();
        level->DrawTargetingReticule();
        const std::vector<RecordingDriver::Quad> arrows = Drawn(level->m_lockArrow);
        ASSERT_EQ(arrows.size(), 1u);
        const RecordingDriver::Quad& q = arrows[0];

        // In view space x runs right and y up on the screen.
        vec3 inView;
        view.transformVect(inView, at);
        // There is no perspective divide, which would mirror a target behind the camera. Y is
        // negated because screen y runs downward.
        double dx = inView.X, dy = -inView.Y;
        const double length = std::sqrt(dx * dx + dy * dy);
        dx /= length;
        dy /= length;
        // Half of the 32 pixel arrow leads from its corner to its centre, which should lie on a
        // circle of radius 100 around (400, 240). The tolerance leaves room for whole pixel
        // corners.
        const double cx = q.destination.TopLeft.X + 16, cy = q.destination.TopLeft.Y + 16;
        EXPECT_NEAR(cx, 400 + 100 * dx, 1.5);
        EXPECT_NEAR(cy, 240 + 100 * dy, 1.5);
        // The quad's texture coordinate half a quad from its centre toward the target.
        const float u = static_cast<float>(0.5 + 0.5 * dx), v = static_cast<float>(0.5 + 0.5 * dy);
        const engine::core::matrix4& t = q.textureMatrix;
        // Applies the recorded texture matrix to that point by hand, with elements 8 and 9 as the
        // offset. A rightly turned arrow maps it to the texture's top centre, so tu is near 0.5
        // and tv near 0.
        const float tu = t[0] * u + t[4] * v + t[8];
        const float tv = t[1] * u + t[5] * v + t[9];
        EXPECT_NEAR(tu, 0.5f, 0.02f);
        EXPECT_LT(tv, 0.1f) << "the tip, scaled along the texture's height";
        EXPECT_TRUE(recorder->textureMatrix.getIdentityHint() ||
                    recorder->textureMatrix == engine::core::IdentityMatrix)
            << "the texture transform is reset";
        level->RemoveObjController(m);
    }
}

// The marks under a banner drawn again over it (the HUD's banners are drawn
// after the marks and hold their places): the icon and the two arrows that lie
// under it, each as the frame drew it (an arrow slid off the one beside it
// lands beside it again), clipped to the banner; nothing for a banner over no
// mark; and the frame's boxes left as they were.
TEST_F(TargetingMarksTest, TheMarksUnderABannerAreDrawnAgainOverItClippedToIt)
{
    using Box = HudLayout::Box;
    // An enemy ahead at the screen's centre; the target and a missile homing
    // on the player both behind on the left, whose arrows lie side by side.
    Add(vec3(0.f, -50000.f, 0.f), CONTROLLER_ENEMY);
    Marked* target = Add(vec3(-40000.f, 30000.f, 0.f), CONTROLLER_ENEMY);
    player->SetTargetObject(target->GetObject());
    // Only 100 units higher than the target, so both arrows want almost the same place on the
    // circle and one has to give way.
    Marked* missile = Add(vec3(-40000.f, 30000.f, 100.f), CONTROLLER_MISSILE);
    missile->SetTargetObject(player->GetObject());
    level->DrawTargetingReticule();
    // Copies of the quads and boxes are taken now, because the recorder is cleared below and the
    // second drawing is compared with them.
    const std::vector<RecordingDriver::Quad> first = recorder->quads;
    const std::vector<Box> boxes = level->m_markBoxes, avoid = level->m_arrowAvoid;
    ASSERT_EQ(Drawn(level->m_unitIcons).size(), 1u);
    ASSERT_EQ(Drawn(level->m_lockArrow).size(), 1u);
    ASSERT_EQ(Drawn(level->m_missileArrow).size(), 1u);
    auto boxOf = [](const RecordingDriver::Quad& q) {
        return Box{float(q.destination.TopLeft.X), float(q.destination.TopLeft.Y), float(q.destination.BottomRight.X),
                   float(q.destination.BottomRight.Y)};
    };
    const Box icon = boxOf(Drawn(level->m_unitIcons)[0]);
    const Box lock = boxOf(Drawn(level->m_lockArrow)[0]);
    const Box missileArrow = boxOf(Drawn(level->m_missileArrow)[0]);
    ASSERT_FALSE(lock.Overlaps(missileArrow)) << "the arrows side by side";

    // A banner over both arrows, one over the icon's corner, one over nothing.
    const Box overArrows{std::min(lock.x0, missileArrow.x0) - 4.f, std::min(lock.y0, missileArrow.y0) - 4.f,
                         std::max(lock.x1, missileArrow.x1) + 4.f, std::max(lock.y1, missileArrow.y1) + 4.f};
    // Covers just the icon's top left corner: with the icon at (384, 224) the banner runs from
    // (284, 214) to (392, 232).
    const Box overIcon{icon.x0 - 100.f, icon.y0 - 10.f, icon.x0 + 8.f, icon.y0 + 8.f};
    const Box overNothing{600.f, 20.f, 780.f, 50.f};
    // Each banner must meet only its own marks, or the exact count and order of quads below would
    // not hold.
    ASSERT_FALSE(overArrows.Overlaps(icon));
    ASSERT_FALSE(overIcon.Overlaps(lock) || overIcon.Overlaps(missileArrow));
    recorder->quads.clear();
    level->DrawMarksOver({overArrows, overNothing, overIcon});
    const std::vector<RecordingDriver::Quad> again = recorder->quads;
    ASSERT_EQ(again.size(), 3u) << "the two arrows, then the icon";
    // The scissor is left out on purpose, since it is the one thing that should differ between the
    // two drawings.
    auto same = [](const RecordingDriver::Quad& a, const RecordingDriver::Quad& b) {
        return a.texture == b.texture && a.destination == b.destination && a.source == b.source &&
               a.colour == b.colour && a.textureMatrix == b.textureMatrix;
    };
    auto drawnFirst = [&](const RecordingDriver::Quad& q) {
        for (const RecordingDriver::Quad& f : first)
            if (same(f, q))
                return true;
        return false;
    };
    for (size_t k = 0; k < again.size(); ++k) {
        EXPECT_TRUE(drawnFirst(again[k])) << "quad " << k << " as the frame drew it";
        // Quads follow the order of the banners passed in, so the first two belong to the arrows'
        // banner and the third to the icon's. The empty banner adds nothing between them.
        const Box clip = k < 2 ? overArrows : overIcon;
        EXPECT_EQ(again[k].scissor, rect<int>(int(clip.x0), int(clip.y0), int(clip.x1), int(clip.y1))) << k;
    }
    EXPECT_EQ(again[2].texture, level->m_unitIcons);
    EXPECT_TRUE(recorder->scissor == rect<int>()) << "the scissor is reset";
    // Lists only the banners that had a mark under them, so two of the three, in the order given.
    // Their different top edges tell them apart.
    const std::vector<Box> drawnOver = level->MarksDrawnOver();
    ASSERT_EQ(drawnOver.size(), 2u);
    EXPECT_EQ(drawnOver[0].y0, overArrows.y0);
    EXPECT_EQ(drawnOver[1].y0, overIcon.y0);
    ASSERT_EQ(level->m_markBoxes.size(), boxes.size()) << "the frame's boxes kept";
    ASSERT_EQ(level->m_arrowAvoid.size(), avoid.size());
    for (size_t k = 0; k < boxes.size(); ++k)
        EXPECT_EQ(level->m_markBoxes[k].y0, boxes[k].y0);

    // A second call replaces the list of the first, so the two banners reported above must be
    // gone.
    recorder->quads.clear();
    level->DrawMarksOver({overNothing});
    EXPECT_TRUE(recorder->quads.empty()) << "a banner over no mark";
    EXPECT_TRUE(level->MarksDrawnOver().empty());
}

// The bomb's fall line and impact circle: drawn in the world after the marks,
// unlit and over everything, in the colour of what the circle holds.
TEST_F(TargetingMarksTest, TheBombCircleTakesTheColourOfWhatItHolds)
{
    player->SetWeaponPack(WeaponPack(Weapon(4, 4, WeaponType::Bomb), Weapon(), Weapon(), Weapon()));
    ASSERT_EQ(player->CurrentWeapon().m_type, WeaponType::Bomb);
    level->m_cameraControl.SetNodeTarget(player->GetObject());
    level->m_cameraControl.SetControlType(1);
    struct Case
    {
        const char* what;
        bool unitInside, releasePossible;
        SColor colour;
    };
    const Case cases[] = {
        {"a unit inside", true, true, COLOR_RED},
        {"release possible, nothing inside", false, true, COLOR_YELLOW},
        {"release not possible", false, false, COLOR_GREY},
    };
    // The two points differ in each coordinate, so a swapped or mixed-up start and end would be
    // noticed.
    const vec3 impact(100.f, -2000.f, 500.f), marker(300.f, -40000.f, -250.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for every case, as rendering clears the flag for a unit in the circle. The
        // first case has both flags on and expects red, so a unit inside outranks a possible
        // release.
        player->m_bombImpact = impact;
        player->m_bombMarker = marker;
        player->m_anyUnitInBombCircle = c.unitInside;
        player->m_bombReleasePossible = c.releasePossible;
        recorder->lines.clear();
        level->Render();
        ASSERT_EQ(recorder->lines.size(), 41u) << "the fall line and 40 segments";
        EXPECT_EQ(recorder->lines[0].start, impact);
        EXPECT_EQ(recorder->lines[0].end, marker);
        for (const RecordingDriver::Line& line : recorder->lines) {
            EXPECT_EQ(line.colour, c.colour);
            EXPECT_TRUE(line.world.isIdentity());
            EXPECT_FALSE(line.material.getFlag(engine::video::EMF_LIGHTING));
            EXPECT_FALSE(line.material.getFlag(engine::video::EMF_ZBUFFER));
            EXPECT_FALSE(line.material.getFlag(engine::video::EMF_FOG_ENABLE));
        }
        for (size_t i = 1; i < recorder->lines.size(); ++i) {
            const RecordingDriver::Line& segment = recorder->lines[i];
            EXPECT_NEAR((segment.end - marker).getLength(), 20000.f, 1.f);
            EXPECT_FLOAT_EQ(segment.end.Z, marker.Z);
            // The first segment has no earlier one to join on to; its start is covered by the
            // closing check after the loop.
            if (i > 1) {
                EXPECT_EQ(segment.start, recorder->lines[i - 1].end);
            }
        }
        // Compared within one unit because the last point is computed and may differ from the
        // first by rounding.
        EXPECT_NEAR((recorder->lines.back().end - recorder->lines[1].start).getLength(), 0.f, 1.f) << "closed";
        EXPECT_FALSE(player->m_anyUnitInBombCircle) << "cleared after each frame";
    }
}

// The lock marker's cell is white strokes on transparency: drawn without its
// alpha it showed as a white square where the lock was coming.
TEST_F(TargetingMarksTest, TheComingLockMarkerIsItsCellDrawnThroughItsTransparency)
{
    player->SetWeaponPack(WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(), Weapon(), Weapon()));
    player->m_markerTracking = true;
    player->m_locked = false;
    player->m_markerX = 300;
    player->m_markerY = 200;
    player->RenderLock(level->m_unitIcons);
    ASSERT_EQ(recorder->images.size(), 1u);
    const RecordingDriver::Image& marker = recorder->images[0];
    EXPECT_EQ(marker.texture, level->m_unitIcons);
    EXPECT_EQ(marker.at, position2d<int>(300, 200));
    // A 32 pixel square that starts one pixel inside the icon column beginning at x = 32.
    EXPECT_EQ(marker.source, rect<int>(33, 0, 65, 32));
    EXPECT_TRUE(marker.alpha);

    // Locked, or not tracking, nothing.
    recorder->images.clear();
    // Each call breaks one condition alone: first locked while still tracking, then unlocked but
    // not tracking. A single check afterwards covers both.
    player->m_locked = true;
    player->RenderLock(level->m_unitIcons);
    player->m_locked = false;
    player->m_markerTracking = false;
    player->RenderLock(level->m_unitIcons);
    EXPECT_TRUE(recorder->images.empty());
}

TEST_F(TargetingMarksTest, NothingIsDrawnDuringACinematicOrInTheLoseCamera)
{
    Add(vec3(0.f, -50000.f, 0.f), CONTROLLER_ENEMY);
    Marked* behind = Add(vec3(0.f, 50000.f, 0.f), CONTROLLER_ENEMY);
    // One enemy ahead gives an icon and the target behind gives an arrow, so each kind of mark is
    // watched separately.
    player->SetTargetObject(behind->GetObject());
    level->m_cameraControl.SetNodeTarget(player->GetObject());
    level->m_cameraControl.SetControlType(1);

    // This first frame proves that both marks appear under the normal camera; without it the empty
    // results below would prove nothing.
    level->Render();
    EXPECT_EQ(Drawn(level->m_unitIcons).size(), 1u);
    EXPECT_EQ(Drawn(level->m_lockArrow).size(), 1u);

    level->m_cinematic = true;
    recorder->quads.clear();
    level->Render();
    EXPECT_TRUE(Drawn(level->m_unitIcons).empty());
    EXPECT_TRUE(Drawn(level->m_lockArrow).empty());
    // Switched off again so that the next check depends on the camera type alone.
    level->m_cinematic = false;

    level->m_cameraControl.SetControlType(6);
    recorder->quads.clear();
    level->Render();
    EXPECT_TRUE(Drawn(level->m_unitIcons).empty());
    EXPECT_TRUE(Drawn(level->m_lockArrow).empty());

    // The missile cameras keep the icons but draw no arrow.
    level->m_cameraControl.SetControlType(3);
    recorder->quads.clear();
    // Called directly instead of through Render, which shows that the arrow is held back within
    // the reticule drawing itself while the icons still come through.
    level->DrawTargetingReticule();
    EXPECT_EQ(Drawn(level->m_unitIcons).size(), 1u);
    EXPECT_TRUE(Drawn(level->m_lockArrow).empty());
}

} // namespace
