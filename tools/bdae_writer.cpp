// Writes a compiled Collada scene file (".bdae") from a Wavefront OBJ file with
// its MTL, plus an optional description of nodes, cameras, lights and clips.
//
//   bdae_writer [--interleaved] IN.obj OUT.bdae [DESCRIPTION]
//
// OBJ: v, vt, vn, f (polygons become triangle fans; negative indices count
// back), o and g (each starts a geometry), usemtl, mtllib. Every face is kept,
// coordinates keep the OBJ's units; OBJ axes (Y up, -Z forward, +X right) are
// turned to the game's (Z up, -Y forward, -X right), a rotation that keeps the
// winding: (x, y, z) -> (-x, z, y). Texture
// v is flipped (images are stored top row first). Each geometry gets one mesh
// buffer per material it uses; vertices are shared within a geometry, at most
// 65536 of them. --interleaved writes one interleaved vertex block per mesh
// instead of separate sources.
// MTL: newmtl, Ka, Kd, Ks, Ke, Ns, d (or Tr = 1 - d), map_Kd (a file name,
// looked up beside the scene file when it loads).
//
// DESCRIPTION: one directive per line (cameras, lights, nodes, clips, animations,
// events, skins, joints, influences, morphs, emitters, forces, modular skins);
// the format is in bdae_writer.md beside this file.
//
// Sections: the image (records, links, relocations), OBJ and MTL reading, the
// description's reading, the writer of the records (meshes, colours, images,
// effects and materials, animations, instances of geometries, controllers,
// emitters and modular skins, the controllers, the node tree, the whole file),
// main.
//
// Layout: the resource-image header, the relocation table, then the records
// (root first) and texts. Every link slot written is listed in the table;
// index fields never are. A Python reader, tools/bdae_check.py, walks a file
// and checks exactly that.
// Over 1,200 lines on purpose: one program whose records link to one another
// through the image; its sections share the image's writer and its link table.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Ends the program with status 1 after one line on stderr. Callers rely on it not returning:
// readers and writers carry on after a check without an else or a return.
[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "bdae_writer: %s\n", what.c_str());
    std::exit(1);
}

// --- the image -------------------------------------------------------------------

// Records are laid out in a body whose offsets become file offsets once the
// size of the relocation table (one entry per link) is known.
struct Image
{
    // Offsets into this vector serve as record addresses. They stay good when it grows, which a
    // pointer or reference into it would not.
    std::vector<uint8_t> body;
    // Body offsets of the slots that hold a link, in the order they were written. finish() adds
    // the base once per entry, so a slot must be linked only once or its target would be shifted
    // twice.
    std::vector<size_t> links;
    // Each distinct text with the offset of its single copy in the body, so records that name the
    // same thing point to the same bytes.
    std::map<std::string, size_t> texts;

    // Appends a zeroed block and returns its offset, so fields a writer leaves alone read as zero
    // and link slots as null. A request for 0 bytes returns the padded end of the body, which the
    // next record may share; such an offset must not be linked.
    size_t alloc(size_t bytes, size_t align = 4)
    {
        // Padding counts from the start of the body: at size 13 with align 4, three zero bytes go
        // in and the block starts at 16. The base that finish() puts in front is a multiple of 4,
        // so this alignment also holds in the file.
        while (body.size() % align)
            body.push_back(0);
        const size_t at = body.size();
        body.resize(at + bytes, 0);
        return at;
    }
    void u8(size_t at, uint32_t v) { body[at] = uint8_t(v); }
    // Low byte first; bits above the sixteenth are dropped, so callers keep their values within
    // 65535.
    void u16(size_t at, uint32_t v)
    {
        body[at] = uint8_t(v);
        body[at + 1] = uint8_t(v >> 8);
    }
    // Writes low byte first whatever the host's own order: 0x01020304 is stored as 04 03 02 01.
    // Signed numbers are passed in converted to uint32_t, which keeps their bit pattern.
    void u32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            body[at + i] = uint8_t(v >> (8 * i));
    }
    void f32(size_t at, float f)
    {
        uint32_t bits;
        // Copying the bytes takes the float's bit pattern as it is; reading it through a cast
        // pointer would break the language's aliasing rules.
        std::memcpy(&bits, &f, 4);
        u32(at, bits);
    }
    // Stores the target as a body offset for now and notes the slot. The size of the relocation
    // table depends on how many links follow, so the file offset can be known only in finish().
    void link(size_t at, size_t target)
    {
        links.push_back(at);
        u32(at, uint32_t(target));
    }
    size_t text(const std::string& s)
    {
        auto it = texts.find(s);
        if (it != texts.end())
            return it->second;
        // Texts need no alignment and are packed; the extra byte is already zero and ends the
        // string. A later record with align 4 pads after them.
        const size_t at = alloc(s.size() + 1, 1);
        std::memcpy(&body[at], s.data(), s.size());
        texts[s] = at;
        return at;
    }
    void str(size_t at, const std::string& s) { link(at, text(s)); }
    // Writes a count and, four bytes on, the link to its array. With a count of 0 the link stays
    // zero and out of the relocation table, so an empty list is a null and not a pointer to
    // whatever record comes next.
    void vec(size_t at, uint32_t count, size_t target)
    {
        u32(at, count);
        if (count)
            link(at + 4, target);
    }

    // Turns the body into the file's bytes. It must run once and last: it shifts the link slots in
    // place, and a link added afterwards would be in neither the table nor the count that sets the
    // base.
    std::vector<uint8_t> finish(size_t root)
    {
        alloc(0, 4);
        // The two extra entries are for the links in the header itself, which are not in the links
        // list.
        const size_t count = 2 + links.size();
        // A 32 byte header and 4 bytes per table entry come before the body. With 3 links the
        // count is 5 and the base 32 + 20 = 52, so a record at body offset 8 ends up at 60 in the
        // file.
        const size_t base = 32 + 4 * count;
        // Reads back the body offset that link() stored, low byte first, and replaces it with the
        // file offset.
        for (size_t at : links)
            u32(at, uint32_t(base + (uint32_t(body[at]) | uint32_t(body[at + 1]) << 8 | uint32_t(body[at + 2]) << 16 |
                                     uint32_t(body[at + 3]) << 24)));
        std::vector<uint8_t> out(base, 0);
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out[at + i] = uint8_t(v >> (8 * i));
        };
        std::memcpy(out.data(), "BRES", 4);
        out[4] = 1;
        put(8, 32);
        put(16, uint32_t(count));
        put(20, 32);
        put(28, uint32_t(base + root));
        // The first two entries name the header slots at 20 and 28, which hold the places of the
        // table and of the root. The entries for body links therefore start at 32 + 2 * 4 = 40.
        put(32, 20);
        put(36, 28);
        // An entry holds the file offset of the slot, not of the target it points to. Entries stay
        // in the order the links were made and are not sorted.
        for (size_t i = 0; i < links.size(); ++i)
            put(40 + 4 * i, uint32_t(base + links[i]));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// --- OBJ and MTL ---------------------------------------------------------------------

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// The initial values stand for whatever the MTL leaves out. They are also the complete default
// material, which writeEffectAndMaterial uses when a name is not found.
struct Material
{
    std::string name;
    float ka[3] = {0, 0, 0}, kd[3] = {0.8f, 0.8f, 0.8f}, ks[3] = {0, 0, 0}, ke[3] = {0, 0, 0};
    float ns = 0, d = 1;
    std::string texture;
};

// One corner of a face as 0-based places in Obj's v, vt and vn. A t or n of -1 means the face gave
// none; v is set for each corner that readObj keeps.
struct Corner
{
    int v, t, n;
    // Orders by position, then texture coordinate, then normal, as std::map needs in writeMesh.
    // Corners count as the same vertex only if all three agree, so one position with two normals
    // becomes two vertices.
    bool operator<(const Corner& o) const { return v != o.v ? v < o.v : t != o.t ? t < o.t : n < o.n; }
};

// One geometry to be written. Objects whose triangles map is empty are passed over by
// Writer::write.
struct Object
{
    std::string name;
    // Triangles by material name, in first-use order.
    std::vector<std::string> materialOrder;
    // Three corners in a row make one triangle. Faces met before a usemtl line are kept under the
    // empty name. Each key here stands once in materialOrder, which the writer walks, since a map
    // alone would sort the materials by name.
    std::map<std::string, std::vector<Corner>> triangles;
};

// The coordinate lists belong to the whole file and not to an object, because OBJ indices run on
// across o and g lines.
struct Obj
{
    std::vector<Vec3> v, vn;
    std::vector<std::pair<float, float>> vt;
    std::vector<Object> objects;
    std::vector<Material> materials;

    // The first material of that name wins, or -1 if there is none. Callers treat -1 as the
    // default material, so an unknown name is not an error.
    int material(const std::string& name) const
    {
        for (size_t i = 0; i < materials.size(); ++i)
            if (materials[i].name == name)
                return int(i);
        return -1;
    }
};

// Keeps the slash, so a file name can be appended directly: "a/b/c.obj" gives "a/b/", and a plain
// "c.obj" gives an empty string.
std::string dirOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Adds the file's materials to those already in obj, so several mtllib lines build up one list.
// Keywords it does not know are passed over; only a file that can't be opened is fatal.
void readMtl(const std::string& path, Obj& obj)
{
    std::ifstream in(path);
    if (!in)
        die("cannot read " + path);
    std::string line;
    // Points into obj.materials. Adding a material may move the vector's contents, so the pointer
    // is taken afresh right after each newmtl.
    Material* m = nullptr;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string op;
        if (!(s >> op) || op[0] == '#')
            continue;
        if (op == "newmtl") {
            obj.materials.emplace_back();
            m = &obj.materials.back();
            // Reads one word up to white space, as usemtl does in readObj, so the two names
            // compare equal.
            s >> m->name;
            continue;
        }
        // Properties before the first newmtl have no material to go to.
        if (!m)
            continue;
        // The four colours share one way of reading, so this only picks where the three numbers
        // go; a null result leaves the line to the keywords below.
        float* rgb = op == "Ka" ? m->ka : op == "Kd" ? m->kd : op == "Ks" ? m->ks : op == "Ke" ? m->ke : nullptr;
        if (rgb)
            s >> rgb[0] >> rgb[1] >> rgb[2];
        else if (op == "Ns")
            s >> m->ns;
        else if (op == "d")
            s >> m->d;
        else if (op == "Tr") {
            float tr = 0;
            s >> tr;
            // A transparency of 0.25 is stored as d = 0.75. If a material gives both d and Tr, the
            // later line wins.
            m->d = 1 - tr;
        } else if (op == "map_Kd")
            s >> m->texture;
    }
}

// Reads the file in one pass and keeps faces as triangles in the OBJ's own axes; writeMesh turns
// them. Keywords it does not handle are passed over, while a malformed face ends the program.
Obj readObj(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        die("cannot read " + path);
    Obj obj;
    std::string line, currentMaterial;
    // Faces before the first o or g get an object called "default", made only when needed. The
    // reference is asked for anew at each face, because adding an object may move the vector.
    auto current = [&]() -> Object& {
        if (obj.objects.empty())
            obj.objects.push_back(Object{"default", {}, {}});
        return obj.objects.back();
    };
    // Turns an OBJ index into a 0-based one, where count is how many entries have been read so
    // far. With 10 positions, 1 gives 0 and -1 gives 9, while 0, 11 and -11 end the program.
    auto resolve = [](long i, size_t count) -> int {
        const long r = i < 0 ? long(count) + i : i - 1;
        if (i == 0 || r < 0 || r >= long(count))
            die("face index out of range");
        return int(r);
    };
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string op;
        if (!(s >> op) || op[0] == '#')
            continue;
        if (op == "v") {
            Vec3 p;
            s >> p.x >> p.y >> p.z;
            obj.v.push_back(p);
        } else if (op == "vn") {
            Vec3 p;
            s >> p.x >> p.y >> p.z;
            obj.vn.push_back(p);
        } else if (op == "vt") {
            float u = 0, w = 0;
            s >> u >> w;
            obj.vt.emplace_back(u, w);
        } else if (op == "o" || op == "g") {
            std::string name;
            s >> name;
            if (name.empty())
                continue;
            // An object that has no faces yet is renamed instead of being left empty, so "o Body"
            // followed at once by "g Torso" gives the single geometry "Torso".
            if (!obj.objects.empty() && obj.objects.back().triangles.empty())
                obj.objects.back().name = name;
            else
                obj.objects.push_back(Object{name, {}, {}});
        } else if (op == "usemtl") {
            // The material stays in force across later o and g lines until the next usemtl. The
            // name is looked up only when meshes are written, so it may come before the mtllib
            // that defines it.
            s >> currentMaterial;
        } else if (op == "mtllib") {
            std::string name;
            s >> name;
            // The library's name is taken as relative to the OBJ's directory, not to the working
            // directory.
            readMtl(dirOf(path) + name, obj);
        } else if (op == "f") {
            std::vector<Corner> poly;
            std::string tok;
            while (s >> tok) {
                // Splits a corner of the form v, v/t, v//n or v/t/n. For "7//3" the middle part is
                // empty, so have[1] stays false and the texture index keeps its -1.
                Corner c{-1, -1, -1};
                long parts[3] = {0, 0, 0};
                bool have[3] = {false, false, false};
                size_t start = 0;
                // A token may end in a slash, which puts start at the very end of it; the <= still
                // lets that pass, and it finds an empty part.
                for (int k = 0; k < 3 && start <= tok.size(); ++k) {
                    const size_t slash = tok.find('/', start);
                    const std::string part =
                        tok.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                    if (!part.empty()) {
                        // Text that is not a number comes back from strtol as 0, which resolve
                        // then refuses.
                        parts[k] = std::strtol(part.c_str(), nullptr, 10);
                        have[k] = true;
                    }
                    if (slash == std::string::npos)
                        break;
                    start = slash + 1;
                }
                if (!have[0])
                    die("face corner without a vertex");
                // Negative indices must be resolved here and not after the file is read, since
                // they count back from the entries known at this line.
                c.v = resolve(parts[0], obj.v.size());
                if (have[1])
                    c.t = resolve(parts[1], obj.vt.size());
                if (have[2])
                    c.n = resolve(parts[2], obj.vn.size());
                poly.push_back(c);
            }
            if (poly.size() < 3)
                die("face with fewer than three corners");
            Object& o = current();
            // Must be asked before the next statement, because operator[] creates the entry;
            // afterwards a first use could not be told from a repeat.
            if (!o.triangles.count(currentMaterial))
                o.materialOrder.push_back(currentMaterial);
            std::vector<Corner>& tris = o.triangles[currentMaterial];
            // Fans out from the first corner: a quad a b c d gives a b c and a c d, and n corners
            // give n - 2 triangles. Each keeps the polygon's direction of turn.
            for (size_t i = 1; i + 1 < poly.size(); ++i) {
                tris.push_back(poly[0]);
                tris.push_back(poly[i]);
                tris.push_back(poly[i + 1]);
            }
        }
    }
    return obj;
}

// Used for positions and normals alike, which is right because a pure rotation treats both the
// same. Numbers from the description do not pass through here; they are written as they stand.
Vec3 toEngine(const Vec3& p)
{
    return Vec3{-p.x, p.z, p.y};
}

// --- description ---------------------------------------------------------------

struct Camera
{
    std::string id;
    bool ortho = false;
    // Only one of fov and mag reaches the file: they share one field of the camera record, and
    // ortho decides which is written there.
    float fov = 60, aspect = 800.0f / 480.0f, mag = 1;
};

struct Light
{
    std::string id;
    // The place of the kind's name in the list in readDescription: 0 ambient, 1 point, 2 spot, 3
    // directional.
    uint32_t kind = 1;
    uint8_t color[4] = {255, 255, 255, 255};
    float intensity = 1;
    // The attenuation key fills the first three and the cone key the last two; all five are
    // written whatever the light's kind.
    float params[5] = {1, 0, 0, 45, 1};
};

// An empty string in one of the references means the node has none. The references don't exclude
// each other: writeNodes makes one instance for each that is filled.
struct Node
{
    std::string id, parent, name, geometry, camera, light, user, controller, emitter, force, modular;
    std::vector<std::string> forceNodes; // an emitter's names: nodes whose force children act on it
    std::vector<std::string> binds;      // an emitter's or controller's materials, by MTL name
    float position[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
    uint32_t visible = 1;
    bool billboard = false;
    uint32_t bbMode = 0, bbTarget = 0;
    float bbFacing[3] = {0, 0, 1}, bbUp[3] = {0, 1, 0};
    int32_t layer = 0;
    // Places in Description::nodes, filled in by Writer::write from the parent names and empty
    // until then. They are numbers and not pointers because that vector still grows before the
    // tree is built.
    std::vector<size_t> children;
};

// Ties an OBJ object to joints. geometry is the object whose vertices the influences count, even
// if source makes the record's url name something else.
struct Skin
{
    std::string id, geometry;
    // The record its source url names when not the OBJ object (a controller, say).
    std::string source;
    float bindShape[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Set by the boxes key. Without it the joints' box values are read but not written.
    bool boxes = false;
    struct Joint
    {
        std::string node;
        float inverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        float box[6] = {0, 0, 0, 0, 0, 0};
    };
    // A joint's place here is the number that influences use, so the order of the joint lines in
    // the description matters.
    std::vector<Joint> joints;
    // By OBJ vertex number (0-based): {joint, weight} pairs.
    std::map<int, std::vector<std::pair<uint32_t, float>>> influences;
};

// The base is an OBJ object or another controller; the targets must be OBJ objects, because they
// are written as geometry numbers.
struct Morph
{
    std::string id, base;
    // 1 if the morph line has the word relative, otherwise 0.
    uint32_t method = 0;
    std::vector<std::pair<std::string, float>> targets;
};

struct Force
{
    std::string id;
    uint32_t kind = 0;
};

// A modular skin is written once for each node that names it, as part of that node's instance;
// there is no table of modular skins under the root.
struct Modular
{
    std::string id;
    uint32_t extraSlots = 0;
    struct Category
    {
        std::string name, chosen;
        std::vector<std::string> modules; // controller ids
    };
    std::vector<Category> categories;
};

struct Clip
{
    std::string name;
    int32_t start = 0, end = 0;
};

// What the description file said, with most names still unresolved; Writer checks them once the
// geometries are known. Without a description file it stays at these defaults, and write() adds
// the nodes.
struct Description
{
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Node> nodes;
    std::vector<Clip> clips;
    std::vector<Skin> skins;
    std::vector<Morph> morphs;
    std::vector<std::string> emitters;
    std::vector<Force> forces;
    std::vector<Modular> modulars;
    uint32_t sampled = 0;
    bool vertexColor = false;
    uint8_t vertexRgba[4] = {255, 255, 255, 255};
    // Animation lines, kept for the animation-record writer (writeAnimations).
    std::vector<std::string> animationLines;
};

// Reads one directive per line and stops the program at the first one it can't accept. joint and
// influence lines must come after their skin's line; other names are resolved only when the
// records are written, so their order is free as far as this reader goes.
Description readDescription(const std::string& path)
{
    Description d;
    std::ifstream in(path);
    if (!in)
        die("cannot read " + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A hash starts a comment anywhere in a line, so names can't contain one.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line = line.substr(0, hash);
        std::istringstream s(line);
        std::string op;
        if (!(s >> op))
            continue;
        // Adds the line number to the message. It ends the program through die, so the code after
        // a call can take the check as passed.
        auto bad = [&](const std::string& what) { die("description line " + std::to_string(number) + ": " + what); };
        // Reads n numbers from the same stream as the keys, which leaves it at the next key. A
        // missing or malformed number is fatal; out must have room for n values.
        auto floats = [&](float* out, int n) {
            for (int i = 0; i < n; ++i)
                if (!(s >> out[i]))
                    bad("expected a number");
        };
        std::string key;
        if (op == "camera") {
            Camera c;
            if (!(s >> c.id))
                bad("camera needs an id");
            // Keys may come in any order, and the loop ends when the line has no more words. If a
            // key that sets a value is repeated, the last one counts.
            while (s >> key) {
                if (key == "fov")
                    floats(&c.fov, 1);
                else if (key == "aspect")
                    floats(&c.aspect, 1);
                else if (key == "ortho") {
                    c.ortho = true;
                    floats(&c.mag, 1);
                } else
                    bad("unknown camera key " + key);
            }
            d.cameras.push_back(c);
        } else if (op == "light") {
            Light l;
            std::string kind;
            if (!(s >> l.id >> kind))
                bad("light needs an id and a kind");
            const char* kinds[] = {"ambient", "point", "spot", "directional"};
            // One past the last real kind, so it can mark a name that the loop did not find.
            l.kind = 4;
            for (uint32_t k = 0; k < 4; ++k)
                if (kind == kinds[k])
                    l.kind = k;
            if (l.kind == 4)
                bad("unknown light kind " + kind);
            while (s >> key) {
                if (key == "color") {
                    // The numbers are on a scale of 0 to 255, unlike the MTL's 0 to 1, and lose
                    // their fraction in the conversion: 127.9 becomes 127.
                    float c[4];
                    floats(c, 4);
                    for (int i = 0; i < 4; ++i)
                        l.color[i] = uint8_t(c[i]);
                } else if (key == "intensity")
                    floats(&l.intensity, 1);
                else if (key == "attenuation")
                    floats(l.params, 3);
                else if (key == "cone")
                    floats(l.params + 3, 2);
                else
                    bad("unknown light key " + key);
            }
            d.lights.push_back(l);
        } else if (op == "node") {
            Node n;
            if (!(s >> n.id))
                bad("node needs an id");
            // The id doubles as the name unless a name key follows.
            n.name = n.id;
            while (s >> key) {
                if (key == "parent")
                    s >> n.parent;
                else if (key == "name")
                    s >> n.name;
                else if (key == "geometry")
                    s >> n.geometry;
                else if (key == "camera")
                    s >> n.camera;
                else if (key == "light")
                    s >> n.light;
                else if (key == "user")
                    s >> n.user;
                else if (key == "position")
                    floats(n.position, 3);
                else if (key == "rotation")
                    floats(n.rotation, 4);
                else if (key == "scale")
                    floats(n.scale, 3);
                else if (key == "visible")
                    s >> n.visible;
                else if (key == "layer")
                    s >> n.layer;
                else if (key == "controller")
                    s >> n.controller;
                else if (key == "emitter")
                    s >> n.emitter;
                else if (key == "force")
                    s >> n.force;
                else if (key == "modular")
                    s >> n.modular;
                else if (key == "forces") {
                    std::string list;
                    s >> list;
                    // Cuts the list at its commas. find gives npos when there are no more, and min
                    // turns that into the list's length. For "a,b" the first pass takes "a" and
                    // moves to 2, the second takes "b" and moves to 4, which is past the length 3
                    // and ends the loop.
                    for (size_t at = 0; at <= list.size();) {
                        const size_t comma = std::min(list.find(',', at), list.size());
                        n.forceNodes.push_back(list.substr(at, comma - at));
                        at = comma + 1;
                    }
                } else if (key == "bind") {
                    // One material per bind key; the key may be repeated, and the order is kept in
                    // the instance's bindings.
                    std::string m;
                    s >> m;
                    n.binds.push_back(m);
                } else if (key == "billboard") {
                    // Everything after the word is positional: mode, target, three numbers for the
                    // facing direction and three for the up direction.
                    n.billboard = true;
                    s >> n.bbMode >> n.bbTarget;
                    floats(n.bbFacing, 3);
                    floats(n.bbUp, 3);
                } else
                    bad("unknown node key " + key);
            }
            d.nodes.push_back(n);
        } else if (op == "clip") {
            Clip c;
            if (!(s >> c.name >> c.start >> c.end))
                bad("clip needs a name, a start and an end");
            d.clips.push_back(c);
        } else if (op == "skin") {
            Skin k;
            if (!(s >> k.id >> k.geometry))
                bad("skin needs an id and an OBJ object");
            while (s >> key) {
                if (key == "bindshape")
                    floats(k.bindShape, 16);
                else if (key == "boxes")
                    k.boxes = true;
                else if (key == "source") {
                    if (!(s >> k.source))
                        bad("source needs a record id");
                } else
                    bad("unknown skin key " + key);
            }
            d.skins.push_back(k);
        } else if (op == "joint" || op == "influence") {
            std::string id;
            s >> id;
            // The pointer into d.skins is good for this line only, as a later skin line may move
            // the vector. Neither branch below adds a skin.
            Skin* k = nullptr;
            for (Skin& x : d.skins)
                if (x.id == id)
                    k = &x;
            if (!k)
                bad(op + " names an unknown skin " + id);
            if (op == "joint") {
                Skin::Joint j;
                if (!(s >> j.node))
                    bad("joint needs a node");
                while (s >> key) {
                    if (key == "inverse")
                        floats(j.inverse, 16);
                    else if (key == "box")
                        floats(j.box, 6);
                    else
                        bad("unknown joint key " + key);
                }
                k->joints.push_back(j);
            } else {
                // Vertex numbers are given from 1, as in the OBJ, and stored from 0, the form in
                // which writeMesh records them. So "influence body 1 0 0.75 1 0.25" puts the pairs
                // (0, 0.75) and (1, 0.25) under key 0.
                int v = 0;
                if (!(s >> v) || v < 1)
                    bad("influence needs an OBJ vertex number");
                // A second line for the same vertex adds to its list instead of replacing it.
                auto& list = k->influences[v - 1];
                uint32_t joint;
                float weight;
                while (s >> joint >> weight)
                    list.emplace_back(joint, weight);
                // The limit comes from writeControllers, which stores the number of influences of
                // a vertex in one byte. The check looks at the whole list, so it also covers
                // vertices spread over several lines.
                if (list.empty() || list.size() > 255)
                    bad("a vertex needs 1 to 255 influences");
            }
        } else if (op == "morph") {
            Morph m;
            if (!(s >> m.id >> m.base))
                bad("morph needs an id and a base");
            while (s >> key) {
                if (key == "relative")
                    m.method = 1;
                else if (key == "target") {
                    std::pair<std::string, float> t;
                    if (!(s >> t.first >> t.second))
                        bad("target needs an OBJ object and a weight");
                    m.targets.push_back(t);
                } else
                    bad("unknown morph key " + key);
            }
            d.morphs.push_back(m);
        } else if (op == "emitter") {
            std::string id;
            if (!(s >> id))
                bad("emitter needs an id");
            d.emitters.push_back(id);
        } else if (op == "force") {
            Force f;
            std::string kind;
            if (!(s >> f.id >> kind))
                bad("force needs an id and a kind");
            const char* kinds[] = {"gravity", "wind", "deflector"};
            // 99 marks a kind that is not in the list. Such a word may still be a plain number,
            // which is then taken as the kind itself: "force f 5" gives 5.
            f.kind = 99;
            for (uint32_t k = 0; k < 3; ++k)
                if (kind == kinds[k])
                    f.kind = k;
            if (f.kind == 99 && !(std::istringstream(kind) >> f.kind))
                bad("unknown force kind " + kind);
            d.forces.push_back(f);
        } else if (op == "modular") {
            Modular m;
            if (!(s >> m.id))
                bad("modular needs an id");
            while (s >> key) {
                if (key == "extra")
                    s >> m.extraSlots;
                else if (key == "category") {
                    Modular::Category c;
                    std::string modules;
                    if (!(s >> c.name >> c.chosen >> modules))
                        bad("category needs a name, the chosen module and its modules");
                    // Cuts the comma list in the same way as the forces of a node; the names are
                    // controller ids.
                    for (size_t at = 0; at <= modules.size();) {
                        const size_t comma = std::min(modules.find(',', at), modules.size());
                        c.modules.push_back(modules.substr(at, comma - at));
                        at = comma + 1;
                    }
                    m.categories.push_back(c);
                } else
                    bad("unknown modular key " + key);
            }
            d.modulars.push_back(m);
        } else if (op == "vertexcolor") {
            int c[4];
            if (!(s >> c[0] >> c[1] >> c[2] >> c[3]))
                bad("vertexcolor needs red, green, blue and alpha");
            // Clamped before the conversion, so 300 becomes 255 and -5 becomes 0 instead of
            // wrapping round.
            for (int k = 0; k < 4; ++k)
                d.vertexRgba[k] = uint8_t(std::min(255, std::max(0, c[k])));
            d.vertexColor = true;
        } else if (op == "sampled") {
            s >> d.sampled;
        } else if (op == "animation" || op == "event") {
            // Kept as text, with the comment already cut off. writeAnimations parses it later, so
            // its errors quote the line instead of giving a number.
            d.animationLines.push_back(line);
        } else {
            bad("unknown directive " + op);
        }
    }
    return d;
}

// --- writing the records ------------------------------------------------------------

struct Writer
{
    Image img;
    Obj obj;
    Description desc;
    bool interleaved = false;
    // Body offset of the root record, set by write() before it calls the others. Writers that fill
    // a root slot add their field's offset to it.
    size_t root = 0;
    std::vector<std::string> imageFiles; // image records, by file name
    std::vector<int> usedMaterials;      // material records: index into obj.materials, -1 the default
    // The object's place in the geometry table. It is filled while the meshes are written and then
    // serves both as the check that a name exists and as the number by which morph targets refer
    // to it.
    std::map<std::string, size_t> geometryIndex;
    // Per OBJ object: the OBJ vertex number (0-based) of each mesh vertex.
    std::map<std::string, std::vector<int>> vertexSources;
    // The controller's place in the controller table. writeControllers fills it, so controller
    // instances can be written only after that.
    std::map<std::string, size_t> controllerIndex;
    // One list per geometry, with one entry per mesh buffer in buffer order. An entry is a place
    // in usedMaterials, not in obj.materials.
    std::vector<std::vector<int>> geometryMats; // material records per geometry buffer

    // Returns the number of the material's record, adding one at first use. New ones must be added
    // before write() lays out the material table, or their number would have no record behind it.
    int materialRecord(const std::string& name)
    {
        // Names that are not in the MTL all give -1 here, so they share a single default record.
        const int m = obj.material(name);
        for (size_t i = 0; i < usedMaterials.size(); ++i)
            if (usedMaterials[i] == m)
                return int(i);
        usedMaterials.push_back(m);
        return int(usedMaterials.size() - 1);
    }

    static std::string materialId(const Material* m) { return m ? m->name : "default_material"; }

    // Takes six floats, the three minima and then the three maxima, and fills 24 bytes.
    void writeBox(size_t at, const float box[6])
    {
        for (int i = 0; i < 6; ++i)
            img.f32(at + 4 * i, box[i]);
    }

    // SMesh of one object; its buffers' materials are collected on the way.
    size_t writeMesh(const Object& o, std::vector<int>& bufferMaterials)
    {
        // index gives each distinct corner its vertex number, and vertices is the reverse. Both
        // span the materials of the object, so buffers of different materials share vertices at
        // their border.
        std::map<Corner, uint32_t> index;
        std::vector<Corner> vertices;
        std::vector<std::vector<uint16_t>> lists;
        for (const std::string& m : o.materialOrder) {
            bufferMaterials.push_back(materialRecord(m));
            // One list of vertex numbers per material; each becomes a mesh buffer further down.
            lists.emplace_back();
            for (const Corner& c : o.triangles.at(m)) {
                auto it = index.find(c);
                if (it == index.end()) {
                    // Tested before adding: with 65536 vertices present, the highest number in use
                    // is 65535, the largest a 16 bit index can hold.
                    if (vertices.size() == 65536)
                        die("object " + o.name + " has more than 65536 vertices");
                    // The new number is the size before the push, which is the place the corner
                    // gets in vertices on the next line.
                    it = index.emplace(c, uint32_t(vertices.size())).first;
                    vertices.push_back(c);
                }
                lists.back().push_back(uint16_t(it->second));
            }
        }
        // The first vertex decides for the whole mesh. The streams are shared by its buffers and
        // have one entry per vertex, so a corner without a normal would leave a gap; the loop
        // below refuses such a mix.
        const bool normals = !vertices.empty() && vertices[0].n >= 0;
        const bool tcoords = !vertices.empty() && vertices[0].t >= 0;
        for (const Corner& c : vertices)
            if ((c.n >= 0) != normals || (c.t >= 0) != tcoords)
                die("object " + o.name + " mixes corners with and without normals or texture coordinates");

        const uint32_t n = uint32_t(vertices.size());
        // Lets writeControllers find a mesh vertex's influences. An OBJ vertex used with two
        // normals is listed twice, since it became two mesh vertices. write() refuses a second
        // object of the same name before it gets here, so the list starts empty.
        std::vector<int>& sources = vertexSources[o.name];
        for (const Corner& c : vertices)
            sources.push_back(c.v);
        std::vector<float> pos, nor, tex;
        float box[6] = {0, 0, 0, 0, 0, 0};
        for (uint32_t i = 0; i < n; ++i) {
            const Vec3 p = toEngine(obj.v[size_t(vertices[i].v)]);
            pos.insert(pos.end(), {p.x, p.y, p.z});
            const float xyz[3] = {p.x, p.y, p.z};
            // The first vertex sets all six bounds; otherwise the zeros would pull the box to the
            // origin for a mesh that lies away from it.
            for (int k = 0; k < 3; ++k) {
                if (i == 0 || xyz[k] < box[k])
                    box[k] = xyz[k];
                if (i == 0 || xyz[k] > box[3 + k])
                    box[3 + k] = xyz[k];
            }
            if (normals) {
                const Vec3 q = toEngine(obj.vn[size_t(vertices[i].n)]);
                nor.insert(nor.end(), {q.x, q.y, q.z});
            }
            if (tcoords) {
                const auto& t = obj.vt[size_t(vertices[i].t)];
                tex.insert(tex.end(), {t.first, 1.0f - t.second});
            }
        }

        const size_t mesh = img.alloc(44);
        // Tells a reader what the link at 8 leads to: one interleaved block, or an array of
        // separate sources.
        img.u32(mesh + 0, interleaved ? 1 : 0);
        img.u32(mesh + 4, n);
        writeBox(mesh + 0x14, box);
        // Positions are source 0 and the others take the next free numbers; -1 means the mesh has
        // no such source. With texture coordinates but no normals, srcTex is 1 and there are 2
        // sources.
        int8_t srcPos = 0, srcNor = -1, srcTex = -1, srcCol = -1;
        int8_t next = 1;
        if (normals)
            srcNor = next++;
        if (tcoords)
            srcTex = next++;
        if (desc.vertexColor) {
            if (interleaved)
                die("vertexcolor needs separate sources, not --interleaved");
            srcCol = next++;
        }
        const uint32_t sourceCount = uint32_t(next);

        if (interleaved) {
            // Bytes per vertex: 12 for the position, 12 for a normal and 8 for texture
            // coordinates, so a full vertex takes 32.
            const uint32_t stride = 12 + (normals ? 12 : 0) + (tcoords ? 8 : 0);
            const size_t block = img.alloc(32);
            img.u32(block + 0, stride);
            img.u32(block + 4, sourceCount);
            const size_t offsets = img.alloc(sourceCount, 1);
            const size_t kinds = img.alloc(sourceCount, 1);
            uint32_t off = 0;
            // Each source's byte offset within a vertex. With all three present they are 0, 12 and
            // 24. Source 0 and the normals are 12 bytes wide and texture coordinates 8; an absent
            // normal is -1 and matches no s.
            for (uint32_t s = 0; s < sourceCount; ++s) {
                img.u8(offsets + s, off);
                // The same kind value that the separate float sources carry below.
                img.u8(kinds + s, 6);
                off += s == 0 || int8_t(s) == srcNor ? 12 : 8;
            }
            const size_t dq = img.alloc(4 * sourceCount); // float streams need no dequantisation
            const size_t data = img.alloc(size_t(stride) * n);
            for (uint32_t i = 0; i < n; ++i) {
                // at moves on by 4 with each float, in the order in which the offsets were given
                // out, so by the end it has covered exactly one stride.
                size_t at = data + size_t(i) * stride;
                for (int k = 0; k < 3; ++k, at += 4)
                    img.f32(at, pos[3 * i + k]);
                if (normals)
                    for (int k = 0; k < 3; ++k, at += 4)
                        img.f32(at, nor[3 * i + k]);
                if (tcoords)
                    for (int k = 0; k < 2; ++k, at += 4)
                        img.f32(at, tex[2 * i + k]);
            }
            img.link(block + 0x08, offsets);
            img.link(block + 0x10, kinds);
            img.link(block + 0x18, dq);
            if (n)
                img.link(block + 0x1c, data);
            img.link(mesh + 8, block);
        } else {
            // 12 bytes per source: its kind, its number of values and the link to them.
            const size_t sources = img.alloc(12 * sourceCount);
            // Fills the entry whose place is the source's number. The count is of single floats,
            // not of vertices: 100 positions give 300. With no values the link stays null.
            auto stream = [&](int8_t s, const std::vector<float>& values) {
                const size_t entry = sources + 12 * size_t(s);
                img.u32(entry, 6);
                img.u32(entry + 4, uint32_t(values.size()));
                if (values.empty())
                    return;
                const size_t data = img.alloc(4 * values.size());
                for (size_t i = 0; i < values.size(); ++i)
                    img.f32(data + 4 * i, values[i]);
                img.link(entry + 8, data);
            };
            stream(srcPos, pos);
            if (normals)
                stream(srcNor, nor);
            if (tcoords)
                stream(srcTex, tex);
            if (srcCol >= 0) {
                // Colours don't go through stream because they are bytes: four per vertex, the
                // same colour repeated for each one.
                const size_t entry = sources + 12 * size_t(srcCol);
                img.u32(entry, 1); // unsigned bytes
                img.u32(entry + 4, 4 * n);
                if (n) {
                    const size_t data = img.alloc(4 * size_t(n));
                    for (uint32_t i = 0; i < n; ++i)
                        for (int k = 0; k < 4; ++k)
                            img.u8(data + 4 * i + size_t(k), desc.vertexRgba[k]);
                    img.link(entry + 8, data);
                }
            }
            img.link(mesh + 8, sources);
        }

        // The mesh holds a table of links to its buffers, not the buffers themselves.
        const size_t table = img.alloc(4 * lists.size());
        img.vec(mesh + 0x0c, uint32_t(lists.size()), table);
        for (size_t b = 0; b < lists.size(); ++b) {
            const std::vector<uint16_t>& list = lists[b];
            const size_t buf = img.alloc(60);
            img.u8(buf + 0, 0);
            // Source numbers are stored as signed bytes, so an absent source, -1, appears as 0xFF.
            img.u8(buf + 0x0c, uint8_t(srcPos));
            img.u8(buf + 0x0d, uint8_t(srcNor));
            img.u8(buf + 0x10, uint8_t(srcTex));
            img.u8(buf + 0x13, uint8_t(int8_t(-1)));
            img.u8(buf + 0x16, uint8_t(srcCol));
            // Start at opposite extremes so that the first index replaces both. For the list 4, 9,
            // 2 they end as 2 and 9, the range of vertices this buffer uses.
            uint16_t lo = 0xFFFF, hi = 0;
            float bb[6] = {0, 0, 0, 0, 0, 0};
            for (size_t i = 0; i < list.size(); ++i) {
                lo = std::min(lo, list[i]);
                hi = std::max(hi, list[i]);
                for (int k = 0; k < 3; ++k) {
                    // pos has three floats per vertex, so the y of vertex 7 is pos[22]. Unlike the
                    // mesh's box, this one covers only the vertices the buffer refers to.
                    const float v = pos[3 * list[i] + size_t(k)];
                    if (i == 0 || v < bb[k])
                        bb[k] = v;
                    if (i == 0 || v > bb[3 + k])
                        bb[3 + k] = v;
                }
            }
            // Without an index lo would still be 0xFFFF, above hi.
            if (list.empty())
                lo = 0;
            const size_t indices = img.alloc(2 * list.size(), 4);
            for (size_t i = 0; i < list.size(); ++i)
                img.u16(indices + 2 * i, list[i]);
            img.vec(buf + 0x18, uint32_t(list.size()), indices);
            img.u16(buf + 0x20, lo);
            img.u16(buf + 0x22, hi);
            writeBox(buf + 0x24, bb);
            img.link(table + 4 * b, buf);
        }
        return mesh;
    }

    // Makes a record of four bytes and returns its offset. Values are clamped to 0 to 1 and
    // rounded, so 0.8 gives 204 and 1.5 gives 255. A NaN becomes 0, because fmax returns its other
    // argument.
    size_t colour(const float rgb[3], float alpha = 1)
    {
        const size_t at = img.alloc(4);
        auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
        img.u8(at, byte(rgb[0]));
        img.u8(at + 1, byte(rgb[1]));
        img.u8(at + 2, byte(rgb[2]));
        img.u8(at + 3, byte(alpha));
        return at;
    }

    // Works as materialRecord does, but for texture files: materials with the same map_Kd share
    // one image record. The image table is written after the materials because they are what fills
    // this list.
    int imageRecord(const std::string& file)
    {
        for (size_t i = 0; i < imageFiles.size(); ++i)
            if (imageFiles[i] == file)
                return int(i);
        imageFiles.push_back(file);
        return int(imageFiles.size() - 1);
    }

    // Fills two records that write() has already laid out. The url in a binding names the
    // material; the material leads to the effect by number, and the two tables run in step.
    void writeEffectAndMaterial(size_t effect, size_t material, const Material* m, uint32_t index)
    {
        // Stands in for the missing material, with the initial values of Material and the id
        // "default_material". It is static so that it is built once.
        static const Material fallback;
        const Material& mm = m ? *m : fallback;
        const std::string id = materialId(m);
        img.str(effect, id + "-fx");
        img.str(material, id);
        // A channel is a type byte and a link four bytes on. Type 0 means that the link leads to a
        // colour.
        auto channel = [&](size_t at, const float rgb[3]) {
            img.u8(at, 0);
            img.link(at + 4, colour(rgb));
        };
        channel(effect + 0x08, mm.ka);
        channel(effect + 0x18, mm.ks);
        channel(effect + 0x20, mm.ke);
        if (!mm.texture.empty()) {
            const uint32_t image = uint32_t(imageRecord(mm.texture));
            const size_t refs = img.alloc(4);
            // The image is named by its number in the image table, so this is a plain value and
            // must not go through link().
            img.u32(refs, image);
            const size_t samplers = img.alloc(4);
            img.u32(samplers, 0);
            img.vec(effect + 0x4c, 1, samplers);
            img.vec(effect + 0x54, 1, refs);
            const size_t entry = img.alloc(28);
            img.u32(entry, 0);
            img.f32(entry + 0x14, 1);
            img.f32(entry + 0x18, 1);
            const size_t list = img.alloc(8);
            img.vec(list, 1, entry);
            // With a texture the diffuse channel has type 1 and leads to a counted list in place
            // of a colour. The diffuse colour then reaches the file only through the material
            // record below.
            img.u8(effect + 0x10, 1);
            img.link(effect + 0x14, list);
        } else {
            img.u8(effect + 0x10, 0);
            img.link(effect + 0x14, colour(mm.kd, 1));
        }
        img.f32(effect + 0x28, mm.ns);
        img.f32(effect + 0x40, mm.d);

        img.u32(material + 0x18, index);
        // The material holds the colour's four bytes themselves and not a link, so they are copied
        // out of the record that colour() made.
        const size_t c = colour(mm.kd);
        for (int k = 0; k < 4; ++k)
            img.u8(material + 0x20 + size_t(k), img.body[c + size_t(k)]);
        img.u32(material + 0x24, 0xFFFFFFFFu);
        img.u32(material + 0x28, 0xFFFFFFFFu);
        img.u32(material + 0x38, 1);
    }

    // The animation records: the root's animation table (0x10), one record
    // with one source pair, sampler and channel per animation line, and the
    // events record (0x18) from the event lines.
    struct AnimationKind
    {
        // The word used in the description; type is the number written into the channel for it.
        const char* name;
        uint16_t type;
        int values; // per key
        bool bytes; // values are colour bytes
    };

    // The result points into a static table and stays good for the whole run, so a Track can keep
    // it. An unknown name gives null, which the caller must check.
    static const AnimationKind* animationKind(const std::string& name)
    {
        static const AnimationKind kinds[] = {
            {"position", 1, 3, false},      {"position-x", 2, 1, false},  {"position-y", 3, 1, false},
            {"position-z", 4, 1, false},    {"rotation", 5, 4, false},    {"angle", 9, 1, false},
            {"scale", 10, 3, false},        {"scale-x", 11, 1, false},    {"scale-y", 12, 1, false},
            {"scale-z", 13, 1, false},      {"visibility", 20, 1, false}, {"diffuse", 21, 4, true},
            {"transparency", 26, 1, false}, {"ambient", 47, 4, true},     {"specular", 52, 4, true},
            {"emissive", 57, 4, true},
        };
        for (const AnimationKind& k : kinds)
            if (name == k.name)
                return &k;
        return nullptr;
    }

    // Parses all the lines first and writes afterwards, since the track table needs its full size
    // before its first record is filled. The root must exist already.
    void writeAnimations()
    {
        // One animation line. times has one entry per key, and values has kind->values entries per
        // key, one key after the other.
        struct Track
        {
            std::string id, target;
            const AnimationKind* kind;
            bool step = false;
            std::vector<int32_t> times;
            std::vector<float> values;
        };
        std::vector<Track> tracks;
        std::vector<std::pair<int32_t, std::vector<std::string>>> events;
        for (const std::string& line : desc.animationLines) {
            std::istringstream s(line);
            std::string op, word;
            s >> op;
            if (op == "event") {
                std::pair<int32_t, std::vector<std::string>> e;
                if (!(s >> e.first))
                    die("event needs a time: " + line);
                while (s >> word)
                    e.second.push_back(word);
                if (e.second.empty())
                    die("event needs a name: " + line);
                // Event times must strictly rise, so two events at one time are refused; several
                // names for the same moment go on one line.
                if (!events.empty() && e.first <= events.back().first)
                    die("events must ascend in time: " + line);
                events.push_back(e);
                continue;
            }
            Track t;
            std::string kind;
            if (!(s >> t.id >> t.target >> kind))
                die("animation needs an id, a target and a kind: " + line);
            t.kind = animationKind(kind);
            if (!t.kind)
                die("unknown animation kind " + kind);
            while (s >> word) {
                // May stand anywhere among the keys and holds for the whole track.
                if (word == "step") {
                    t.step = true;
                    continue;
                }
                int32_t time = 0;
                if (word != "key" || !(s >> time))
                    die("expected key MS VALUES: " + line);
                // Two keys may share a time, which allows a jump in value; only going back is
                // refused.
                if (!t.times.empty() && time < t.times.back())
                    die("keys must ascend in time: " + line);
                t.times.push_back(time);
                for (int i = 0; i < t.kind->values; ++i) {
                    float v = 0;
                    if (!(s >> v))
                        die("key with too few values: " + line);
                    t.values.push_back(v);
                }
            }
            if (t.times.empty())
                die("animation without keys: " + line);
            tracks.push_back(t);
        }

        // The 36 byte records lie side by side. Their times, values, sources, samplers and
        // channels follow behind and are reached through links.
        const size_t table = img.alloc(36 * tracks.size());
        for (size_t i = 0; i < tracks.size(); ++i) {
            const Track& t = tracks[i];
            const size_t at = table + 36 * i;
            const uint32_t keys = uint32_t(t.times.size());
            const size_t times = img.alloc(4 * keys);
            for (size_t k = 0; k < keys; ++k)
                img.u32(times + 4 * k, uint32_t(t.times[k]));
            size_t values;
            // Colour kinds take numbers from 0 to 255, which are rounded, clamped and stored as
            // one byte each. Other kinds are stored as floats.
            if (t.kind->bytes) {
                values = img.alloc(t.values.size());
                for (size_t k = 0; k < t.values.size(); ++k)
                    img.u8(values + k, uint32_t(std::lround(std::fmin(std::fmax(t.values[k], 0.0f), 255.0f))));
            } else {
                values = img.alloc(4 * t.values.size());
                for (size_t k = 0; k < t.values.size(); ++k)
                    img.f32(values + 4 * k, t.values[k]);
            }
            // Two entries of 12 bytes, the times first and the values second. Both carry the
            // number of keys, so two position keys give 2 and 2 although there are six floats.
            const size_t sources = img.alloc(24);
            img.u32(sources + 4, keys);
            img.link(sources + 8, times);
            img.u32(sources + 12 + 4, keys);
            img.link(sources + 12 + 8, values);
            const size_t sampler = img.alloc(20);
            img.u32(sampler, t.step ? 0 : 1);
            img.u32(sampler + 4, 0);
            img.u32(sampler + 8, 1);
            img.u32(sampler + 12, 0xFFFFFFFFu);
            img.u32(sampler + 16, 0xFFFFFFFFu);
            const size_t channel = img.alloc(16);
            // The target is written as given, without the "#" that the instance urls have.
            img.str(channel + 4, t.target);
            img.u16(channel + 8, t.kind->type);
            img.str(at, t.id);
            img.vec(at + 4, 2, sources);
            img.vec(at + 12, 1, sampler);
            img.vec(at + 20, 1, channel);
        }
        img.vec(root + 0x10, uint32_t(tracks.size()), table);

        // The root's link at 0x18 then stays null, where the animation table above has a count of
        // 0 to say the same.
        if (events.empty())
            return;
        const uint32_t count = uint32_t(events.size());
        // The record leads to two arrays that run side by side by event number, one with the times
        // and one with the names.
        const size_t record = img.alloc(20);
        const size_t times = img.alloc(4 * count);
        const size_t entries = img.alloc(8 * count);
        img.u32(record + 4, count);
        img.link(record + 8, times);
        img.link(record + 16, entries);
        for (size_t i = 0; i < events.size(); ++i) {
            img.u32(times + 4 * i, uint32_t(events[i].first));
            // An event may have several names, so its entry is a count and a link to an array of
            // links to texts.
            const size_t names = img.alloc(4 * events[i].second.size());
            for (size_t j = 0; j < events[i].second.size(); ++j)
                img.str(names + 4 * j, events[i].second[j]);
            img.u32(entries + 8 * i, uint32_t(events[i].second.size()));
            img.link(entries + 8 * i + 4, names);
        }
        img.link(root + 0x18, record);
    }

    // Suits kinds that need only a reference: cameras, lights, forces and the scene itself. The
    // first four bytes stay zero.
    size_t writeInstanceUrl(const std::string& id)
    {
        const size_t r = img.alloc(8);
        img.str(r + 4, "#" + id);
        return r;
    }

    size_t writeGeometryInstance(const std::string& object, const std::vector<std::vector<int>>& geometryMaterials)
    {
        // at() throws for an unknown name, so the caller must have checked it, as writeNodes does.
        // The caller also fills in the layer at 0x14.
        const size_t g = geometryIndex.at(object);
        const std::vector<int>& mats = geometryMaterials[g];
        const size_t r = img.alloc(24);
        img.str(r + 4, "#" + object);
        const size_t bindings = img.alloc(20 * mats.size());
        // One binding per mesh buffer, in the same order, with both the url and the number of the
        // material.
        for (size_t i = 0; i < mats.size(); ++i) {
            const int m = usedMaterials[size_t(mats[i])];
            img.str(bindings + 20 * i + 4, "#" + materialId(m < 0 ? nullptr : &obj.materials[size_t(m)]));
            img.u32(bindings + 20 * i + 8, uint32_t(mats[i]));
        }
        img.vec(r + 0x0c, uint32_t(mats.size()), bindings);
        return r;
    }

    // The material records of a controller's geometry (through morph bases).
    const std::vector<int>& controllerMaterials(const std::string& id, int depth = 0)
    {
        // An empty list that outlives the call, needed because the method returns a reference.
        static const std::vector<int> none;
        // A controller may be built on another controller, and a description could make two of
        // them name each other. The limit ends such a circle with no materials instead of endless
        // recursion.
        if (depth > 8)
            return none;
        // If the name is a geometry, its materials are the answer; otherwise it is taken for a
        // controller and followed one step further. count is asked before operator[], which would
        // add an unknown name to the index.
        for (const Skin& k : desc.skins)
            if (k.id == id)
                return geometryIndex.count(k.geometry) ? geometryMats[geometryIndex[k.geometry]]
                                                       : controllerMaterials(k.geometry, depth + 1);
        for (const Morph& m : desc.morphs)
            if (m.id == id)
                return geometryIndex.count(m.base) ? geometryMats[geometryIndex[m.base]]
                                                   : controllerMaterials(m.base, depth + 1);
        return none;
    }

    // Writes the bindings array and fills the count and link at slot, so the caller's record must
    // have 8 bytes there. An empty list leaves the link null.
    void writeBindings(size_t slot, const std::vector<int>& mats)
    {
        const size_t bindings = img.alloc(20 * mats.size());
        for (size_t i = 0; i < mats.size(); ++i) {
            const int m = usedMaterials[size_t(mats[i])];
            img.str(bindings + 20 * i + 4, "#" + materialId(m < 0 ? nullptr : &obj.materials[size_t(m)]));
            img.u32(bindings + 20 * i + 8, uint32_t(mats[i]));
        }
        img.vec(slot, uint32_t(mats.size()), bindings);
    }

    size_t writeControllerInstance(const std::string& id, int32_t layer)
    {
        // The index is complete only once writeControllers has run; before that each id would look
        // unknown.
        if (!controllerIndex.count(id))
            die("an instance names an unknown controller " + id);
        const size_t r = img.alloc(24);
        img.str(r + 4, "#" + id);
        writeBindings(r + 0x0c, controllerMaterials(id));
        img.u32(r + 0x14, uint32_t(layer));
        return r;
    }

    size_t writeEmitterInstance(const Node& n)
    {
        const size_t r = img.alloc(32);
        img.str(r + 4, "#" + n.emitter);
        std::vector<int> mats;
        // write() has already entered these materials, so the call only looks their numbers up.
        // Adding one here would be too late, since the material table is written by then.
        for (const std::string& b : n.binds)
            mats.push_back(materialRecord(b));
        writeBindings(r + 0x0c, mats);
        img.u32(r + 0x14, uint32_t(n.layer));
        // Each entry is the url of a node, not of a force: what counts are the force children of
        // those nodes.
        const size_t names = img.alloc(4 * n.forceNodes.size());
        for (size_t i = 0; i < n.forceNodes.size(); ++i)
            img.str(names + 4 * i, "#" + n.forceNodes[i]);
        img.vec(r + 0x18, uint32_t(n.forceNodes.size()), names);
        return r;
    }

    // Lays out the categories and, below each one, its modules. The instances of the modules
    // belong to this node alone, so two nodes with the same modular skin get separate copies.
    size_t writeModularInstance(const std::string& id, int32_t layer)
    {
        const Modular* m = nullptr;
        for (const Modular& x : desc.modulars)
            if (x.id == id)
                m = &x;
        if (!m)
            die("a node names an unknown modular skin " + id);
        const size_t r = img.alloc(24);
        const size_t cats = img.alloc(16 * m->categories.size());
        img.vec(r, uint32_t(m->categories.size()), cats);
        img.u32(r + 0x08, m->extraSlots);
        img.u32(r + 0x14, uint32_t(layer));
        for (size_t c = 0; c < m->categories.size(); ++c) {
            const Modular::Category& cat = m->categories[c];
            const size_t at = cats + 16 * c;
            img.str(at, cat.name);
            img.str(at + 4, "#" + cat.chosen);
            const size_t modules = img.alloc(8 * cat.modules.size());
            img.vec(at + 8, uint32_t(cat.modules.size()), modules);
            // A module's record is 8 bytes with the link in the second half.
            // writeControllerInstance ends the program if the id is not a controller.
            for (size_t k = 0; k < cat.modules.size(); ++k)
                img.link(modules + 8 * k + 4, writeControllerInstance(cat.modules[k], layer));
        }
        return r;
    }

    // Puts skins and morphs into one table, skins first. It needs the geometry index and the
    // vertex sources, so the meshes must have been written.
    void writeControllers()
    {
        const size_t count = desc.skins.size() + desc.morphs.size();
        const size_t table = img.alloc(12 * count);
        img.vec(root + 0x54, uint32_t(count), table);
        size_t at = table;
        for (const Skin& k : desc.skins) {
            // at has moved on by 12 per record, so the third one gets 24 / 12 = 2. Urls give only
            // an id, so controllers and geometries must not share one; a repeated id makes emplace
            // fail.
            if (!controllerIndex.emplace(k.id, size_t(at - table) / 12).second || geometryIndex.count(k.id))
                die("two records with the id " + k.id);
            img.u32(at, 0);
            img.str(at + 4, k.id);
            const size_t d = img.alloc(0x74);
            img.link(at + 8, d);
            at += 12;
            // source changes only what the url names. The influences are still laid out by the
            // vertices of k.geometry.
            img.str(d, "#" + (k.source.empty() ? k.geometry : k.source));
            for (int i = 0; i < 16; ++i)
                img.f32(d + 4 + 4 * size_t(i), k.bindShape[i]);
            const uint32_t joints = uint32_t(k.joints.size());
            if (!joints)
                die("skin " + k.id + " has no joints");
            img.u32(d + 0x44, joints);
            const size_t names = img.alloc(4 * joints);
            const size_t inverse = img.alloc(64 * joints);
            // 0 can mean "no boxes" here because offset 0 belongs to the root record.
            const size_t boxes = k.boxes ? img.alloc(24 * joints) : 0;
            for (uint32_t j = 0; j < joints; ++j) {
                img.str(names + 4 * j, k.joints[j].node);
                for (int e = 0; e < 16; ++e)
                    img.f32(inverse + 64 * j + 4 * size_t(e), k.joints[j].inverse[e]);
                for (int e = 0; boxes && e < 6; ++e)
                    img.f32(boxes + 24 * j + 4 * size_t(e), k.joints[j].box[e]);
            }
            img.vec(d + 0x48, joints, names);
            // The count is of floats, 16 per joint, so 20 joints give 320; the names just above
            // are counted by joint.
            img.vec(d + 0x50, 16 * joints, inverse);
            // One weight per influence, influences vertex by vertex.
            auto vs = vertexSources.find(k.geometry);
            if (vs == vertexSources.end())
                die("skin " + k.id + " names an unknown OBJ object " + k.geometry);
            // counts has one byte per mesh vertex, pairs has two numbers per influence and weights
            // one float. A vertex with (0, 0.75) and (1, 0.25) followed by one with (1, 1) gives
            // counts 2, 1, pairs 0, 0, 1, 1, 1, 2 and weights 0.75, 0.25, 1.
            std::vector<uint8_t> counts;
            std::vector<uint16_t> pairs;
            std::vector<float> weights;
            // Goes through the mesh's vertices and not the OBJ's, so an OBJ vertex that was split
            // has its influences written for each copy. A vertex without influences gets a count
            // of 0 to keep the arrays in step.
            for (int v : vs->second) {
                auto it = k.influences.find(v);
                const size_t n = it == k.influences.end() ? 0 : it->second.size();
                counts.push_back(uint8_t(n));
                for (size_t p = 0; p < n; ++p) {
                    if (it->second[p].first >= joints)
                        die("skin " + k.id + ": an influence names joint " + std::to_string(it->second[p].first));
                    pairs.push_back(uint16_t(it->second[p].first));
                    // The size before the push is the place of the weight that is added on the
                    // next line.
                    pairs.push_back(uint16_t(weights.size()));
                    weights.push_back(it->second[p].second);
                }
            }
            const size_t w = img.alloc(4 * weights.size());
            for (size_t i = 0; i < weights.size(); ++i)
                img.f32(w + 4 * i, weights[i]);
            img.vec(d + 0x58, uint32_t(weights.size()), w);
            const size_t c = img.alloc(counts.size(), 4);
            for (size_t i = 0; i < counts.size(); ++i)
                img.u8(c + i, counts[i]);
            img.vec(d + 0x60, uint32_t(counts.size()), c);
            const size_t p = img.alloc(2 * pairs.size(), 4);
            for (size_t i = 0; i < pairs.size(); ++i)
                img.u16(p + 2 * i, pairs[i]);
            // The pairs have no count of their own in the record; there are two numbers for each
            // influence that the counts add up to.
            if (!pairs.empty())
                img.link(d + 0x68, p);
            img.u32(d + 0x6c, k.boxes ? 1 : 0);
            if (boxes)
                img.link(d + 0x70, boxes);
        }
        for (const Morph& m : desc.morphs) {
            if (!controllerIndex.emplace(m.id, size_t(at - table) / 12).second || geometryIndex.count(m.id))
                die("two records with the id " + m.id);
            // The type at the start of a table entry tells the two layouts behind the link apart:
            // 0 for a skin, 1 for a morph.
            img.u32(at, 1);
            img.str(at + 4, m.id);
            const size_t d = img.alloc(0x20);
            img.link(at + 8, d);
            at += 12;
            img.str(d, "#" + m.base);
            img.u32(d + 4, m.method);
            const uint32_t n = uint32_t(m.targets.size());
            img.u32(d + 0x10, n);
            const size_t targets = img.alloc(4 * n), weights = img.alloc(4 * n);
            for (uint32_t t = 0; t < n; ++t) {
                if (!geometryIndex.count(m.targets[t].first))
                    die("morph " + m.id + " names an unknown OBJ object " + m.targets[t].first);
                // Targets are geometry numbers, while the base above is a url; that is why a
                // target can't be a controller.
                img.u32(targets + 4 * t, uint32_t(geometryIndex[m.targets[t].first]));
                img.f32(weights + 4 * t, m.targets[t].second);
            }
            if (n) {
                img.link(d + 0x14, targets);
                img.link(d + 0x1c, weights);
            }
        }
    }

    // Writes one level of the tree and calls itself for each node's children, passing the child
    // slot of the record as the next slot. Siblings lie side by side, because their array is laid
    // out before anything below them.
    void writeNodes(size_t slot, const std::vector<size_t>& list,
                    const std::vector<std::vector<int>>& geometryMaterials)
    {
        if (list.empty())
            return;
        const size_t array = img.alloc(80 * list.size());
        img.vec(slot, uint32_t(list.size()), array);
        for (size_t i = 0; i < list.size(); ++i) {
            // The reference stays good through the recursion, since write() has stopped adding
            // nodes before it calls this.
            const Node& n = desc.nodes[list[i]];
            const size_t at = array + 80 * i;
            img.str(at, n.id);
            img.str(at + 4, n.name);
            img.str(at + 8, n.id);
            for (int k = 0; k < 3; ++k) {
                img.f32(at + 0x0c + 4 * size_t(k), n.position[k]);
                img.f32(at + 0x28 + 4 * size_t(k), n.scale[k]);
            }
            for (int k = 0; k < 4; ++k)
                img.f32(at + 0x18 + 4 * size_t(k), n.rotation[k]);
            img.u32(at + 0x34, n.visible);
            // Pairs of an instance type and the offset of its record. They are collected first so
            // that the table can be laid out in one piece with its size known, after the records
            // it leads to.
            std::vector<std::pair<uint8_t, size_t>> instances;
            if (!n.camera.empty())
                instances.emplace_back(1, writeInstanceUrl(n.camera));
            if (!n.light.empty())
                instances.emplace_back(4, writeInstanceUrl(n.light));
            if (!n.geometry.empty()) {
                // Checked here so that a wrong name ends with a message; writeGeometryInstance
                // would throw instead.
                if (!geometryIndex.count(n.geometry))
                    die("node " + n.id + " names an unknown OBJ object " + n.geometry);
                const size_t r = writeGeometryInstance(n.geometry, geometryMaterials);
                img.u32(r + 0x14, uint32_t(n.layer));
                instances.emplace_back(3, r);
            }
            if (!n.controller.empty())
                instances.emplace_back(2, writeControllerInstance(n.controller, n.layer));
            if (!n.emitter.empty())
                instances.emplace_back(9, writeEmitterInstance(n));
            if (!n.force.empty())
                instances.emplace_back(10, writeInstanceUrl(n.force));
            if (!n.modular.empty())
                instances.emplace_back(11, writeModularInstance(n.modular, n.layer));
            // A node without instances, which serves only as a place in the tree, keeps a zero
            // count and a null link.
            if (!instances.empty()) {
                const size_t table = img.alloc(8 * instances.size());
                for (size_t k = 0; k < instances.size(); ++k) {
                    img.u8(table + 8 * k, instances[k].first);
                    img.link(table + 8 * k + 4, instances[k].second);
                }
                img.vec(at + 0x40, uint32_t(instances.size()), table);
            }
            if (!n.user.empty())
                img.str(at + 0x48, n.user);
            if (n.billboard) {
                // Two numbers and two directions of three floats, 8 + 24 = 32 bytes. Without a
                // billboard the link at 0x4c stays null.
                const size_t bb = img.alloc(32);
                img.u32(bb, n.bbMode);
                img.u32(bb + 4, n.bbTarget);
                for (int k = 0; k < 3; ++k) {
                    img.f32(bb + 8 + 4 * size_t(k), n.bbFacing[k]);
                    img.f32(bb + 0x14 + 4 * size_t(k), n.bbUp[k]);
                }
                img.link(at + 0x4c, bb);
            }
            writeNodes(at + 0x38, n.children, geometryMaterials);
        }
    }

    // The order of the steps matters. Meshes supply the names and vertices that controllers need;
    // meshes and emitter bindings must have named their materials before the material table is
    // sized; materials name the images; and nodes come last because their instances refer to
    // geometries, controllers and material numbers.
    std::vector<uint8_t> write()
    {
        // The first block in the body, so its offset is 0 and finish() places it directly after
        // the relocation table.
        root = img.alloc(0x7c);
        img.str(root, "0,0,0,324");
        img.u8(root + 4, 2);
        img.u32(root + 0x0c, desc.sampled);
        writeAnimations();

        // Geometries and their meshes.
        std::vector<const Object*> objects;
        for (const Object& o : obj.objects)
            if (!o.triangles.empty())
                objects.push_back(&o);
        const size_t geometries = img.alloc(16 * objects.size());
        // Sized before the loop because writeMesh fills its entry through a reference.
        geometryMats.assign(objects.size(), std::vector<int>());
        for (size_t i = 0; i < objects.size(); ++i) {
            // Must come before writeMesh, which would otherwise append to the vertex list of the
            // earlier object of that name.
            if (geometryIndex.count(objects[i]->name))
                die("two OBJ objects named " + objects[i]->name);
            geometryIndex[objects[i]->name] = i;
            img.str(geometries + 16 * i, objects[i]->name);
            img.link(geometries + 16 * i + 12, writeMesh(*objects[i], geometryMats[i]));
        }
        img.vec(root + 0x4c, uint32_t(objects.size()), geometries);
        writeControllers();
        // Materials bound by emitter instances join the material table.
        for (const Node& n : desc.nodes)
            for (const std::string& b : n.binds)
                materialRecord(b);

        // Only the id of an emitter is filled in; the remaining bytes of its 144 stay zero.
        const size_t emitters = img.alloc(144 * desc.emitters.size());
        for (size_t i = 0; i < desc.emitters.size(); ++i)
            img.str(emitters + 144 * i, desc.emitters[i]);
        img.vec(root + 0x5c, uint32_t(desc.emitters.size()), emitters);
        const size_t forces = img.alloc(16 * desc.forces.size());
        for (size_t i = 0; i < desc.forces.size(); ++i) {
            img.str(forces + 16 * i, desc.forces[i].id);
            img.u32(forces + 16 * i + 8, desc.forces[i].kind);
        }
        img.vec(root + 0x64, uint32_t(desc.forces.size()), forces);

        // Materials and their effects, one each per material used.
        const size_t effects = img.alloc(92 * usedMaterials.size());
        const size_t materials = img.alloc(64 * usedMaterials.size());
        // The list doesn't grow in this loop: writing a material adds images but no further
        // materials. The index passed last makes each material point to the effect in the same
        // place.
        for (size_t i = 0; i < usedMaterials.size(); ++i) {
            const int m = usedMaterials[i];
            writeEffectAndMaterial(effects + 92 * i, materials + 64 * i, m < 0 ? nullptr : &obj.materials[size_t(m)],
                                   uint32_t(i));
        }
        img.vec(root + 0x3c, uint32_t(usedMaterials.size()), effects);
        img.vec(root + 0x44, uint32_t(usedMaterials.size()), materials);

        // Comes after the materials, since writing them is what enters the texture files. The file
        // name serves as the record's id and as its path.
        const size_t images = img.alloc(20 * imageFiles.size());
        for (size_t i = 0; i < imageFiles.size(); ++i) {
            img.str(images + 20 * i, imageFiles[i]);
            img.str(images + 20 * i + 8, imageFiles[i]);
        }
        img.vec(root + 0x34, uint32_t(imageFiles.size()), images);

        const size_t cameras = img.alloc(28 * desc.cameras.size());
        for (size_t i = 0; i < desc.cameras.size(); ++i) {
            const Camera& c = desc.cameras[i];
            const size_t at = cameras + 28 * i;
            img.str(at, c.id);
            img.u32(at + 4, c.ortho ? 1 : 0);
            // One field with two meanings, told apart by the flag just before it.
            img.f32(at + 8, c.ortho ? c.mag : c.fov);
            img.f32(at + 12, c.aspect);
        }
        img.vec(root + 0x24, uint32_t(desc.cameras.size()), cameras);

        const size_t lights = img.alloc(24 * desc.lights.size());
        for (size_t i = 0; i < desc.lights.size(); ++i) {
            const Light& l = desc.lights[i];
            const size_t at = lights + 24 * i;
            img.str(at, l.id);
            img.u32(at + 8, l.kind);
            for (int k = 0; k < 4; ++k)
                img.u8(at + 12 + size_t(k), l.color[k]);
            img.f32(at + 16, l.intensity);
            // The five parameters lie in a block of their own behind a link, not within the 24
            // byte record.
            const size_t params = img.alloc(20);
            for (int k = 0; k < 5; ++k)
                img.f32(params + 4 * size_t(k), l.params[k]);
            img.link(at + 20, params);
        }
        img.vec(root + 0x2c, uint32_t(desc.lights.size()), lights);

        const size_t clips = img.alloc(12 * desc.clips.size());
        for (size_t i = 0; i < desc.clips.size(); ++i) {
            img.str(clips + 12 * i, desc.clips[i].name);
            img.u32(clips + 12 * i + 4, uint32_t(desc.clips[i].start));
            img.u32(clips + 12 * i + 8, uint32_t(desc.clips[i].end));
        }
        img.vec(root + 0x1c, uint32_t(desc.clips.size()), clips);

        // Nodes: the described ones, then one per OBJ object nobody names.
        std::map<std::string, bool> named;
        // Any geometry named by a node, a skin or a morph is left out of the automatic nodes
        // below. Morph targets are included because they only lend their shape and should not
        // appear by themselves.
        for (const Node& n : desc.nodes)
            if (!n.geometry.empty())
                named[n.geometry] = true;
        // Skinned and morphed geometries are placed through their controllers.
        for (const Skin& k : desc.skins)
            named[k.geometry] = true;
        for (const Morph& m : desc.morphs) {
            named[m.base] = true;
            for (const auto& t : m.targets)
                named[t.first] = true;
        }
        for (const Object* o : objects)
            if (!named.count(o->name)) {
                // Has the object's name as its id and no parent, so it stands at the origin on the
                // top level.
                Node n;
                n.id = n.name = o->name;
                n.geometry = o->name;
                desc.nodes.push_back(n);
            }
        std::vector<size_t> top;
        std::map<std::string, size_t> byId;
        // The automatic nodes are checked too. A described node called "Body" that does not name
        // the OBJ object "Body" as its geometry clashes with the node just added for it, unless a
        // skin or morph uses that object.
        for (size_t i = 0; i < desc.nodes.size(); ++i)
            if (!byId.emplace(desc.nodes[i].id, i).second)
                die("two nodes with the id " + desc.nodes[i].id);
        // A parent must have a lower number than its child. This rules out circles, which would
        // make writeNodes recurse without end. The children keep the order of the description.
        for (size_t i = 0; i < desc.nodes.size(); ++i) {
            const std::string& p = desc.nodes[i].parent;
            if (p.empty())
                top.push_back(i);
            else if (!byId.count(p) || byId[p] >= i)
                die("node " + desc.nodes[i].id + ": its parent must be described before it");
            else
                desc.nodes[byId[p]].children.push_back(i);
        }
        // There is one scene; its count and link for the top nodes are at 8, the slot that
        // writeNodes fills.
        const size_t scenes = img.alloc(16);
        img.str(scenes, "visual_scene");
        img.str(scenes + 4, "scene");
        writeNodes(scenes + 8, top, geometryMats);
        img.vec(root + 0x6c, 1, scenes);

        // Refers to the scene by the id that was given to it above, so the two texts must stay the
        // same.
        const size_t sceneList = img.alloc(8);
        img.u8(sceneList, 6);
        img.link(sceneList + 4, writeInstanceUrl("visual_scene"));
        img.vec(root + 0x74, 1, sceneList);
        return img.finish(root);
    }
};

} // namespace

// Returns 2 for a wrong command line, while failures found by die end with 1. All reading and
// laying out is done before the output is opened, so bad input leaves an existing file as it was.
int main(int argc, char** argv)
{
    Writer w;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--interleaved") == 0) {
        w.interleaved = true;
        ++arg;
    }
    // The flag is recognised only as the first argument; what remains must be the two file names
    // and perhaps the description.
    if (argc - arg != 2 && argc - arg != 3) {
        std::fprintf(stderr, "usage: bdae_writer [--interleaved] IN.obj OUT.bdae [DESCRIPTION]\n");
        return 2;
    }
    w.obj = readObj(argv[arg]);
    if (argc - arg == 3)
        w.desc = readDescription(argv[arg + 2]);
    const std::vector<uint8_t> out = w.write();
    // Written beside the target and renamed, so a failed run leaves no half file.
    const std::string target = argv[arg + 1];
    // In the same directory as the target, so the rename stays within one file system and moves
    // the file without copying it.
    const std::string temp = target + ".part";
    {
        // Binary mode keeps the bytes as they are; text mode would change line ends on some
        // platforms. The inner block closes the stream before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!f)
            die("cannot write " + temp);
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0)
        die("cannot rename " + temp + " to " + target);
    return 0;
}
