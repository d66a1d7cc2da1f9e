// The recording table for tests: every GL ES call is kept with its arguments, and a small
// model of the GL state answers the getters the way a phone GPU would. Part of the
// osp_testing library, which only tests and tools link; the shipped layer knows nothing of it.
#pragma once

#include "osp/GlDispatch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace osp::gl {

// Names the entry points: Fn::glBindTexture and so on.
enum class Fn : int {
#define OSP_GL_ENUM(ret, name, params, args) name,
    OSP_GL_FUNCTIONS(OSP_GL_ENUM)
#undef OSP_GL_ENUM
        Count
};
const char* functionName(Fn fn);

// One argument of a recorded call.
struct RecordedArg {
    enum Kind { Int, Float, Pointer } kind = Int;
    int64_t i = 0;
    double f = 0.0;
    const void* p = nullptr;
};

// What a draw call drew, fetched at the time of the call from the client arrays or the
// buffer objects: the vertex index of each drawn vertex in draw order, and for each enabled
// array its components per drawn vertex as floats (fixed-point divided by 65536, bytes and
// shorts as their integer values).
struct DrawnVertices {
    std::vector<uint32_t> indices;
    int positionSize = 0;
    std::vector<float> positions;
    std::vector<float> normals;
    int colorSize = 0;
    std::vector<float> colors;
    int texCoordSize[4] = {0, 0, 0, 0};
    std::vector<float> texCoords[4];
};

struct RecordedCall {
    Fn fn = Fn::Count;
    std::string name;               // without the "_1": "glBindTexture"
    std::vector<RecordedArg> args;  // scalar view of every argument
    std::vector<float> floats;      // float or fixed arrays passed in (fixed as float), or answered
    std::vector<int64_t> ints;      // integer arrays passed in (names, parameters), or answered
    std::vector<uint8_t> bytes;     // pixel or buffer data passed in
    DrawnVertices draw;             // glDrawArrays and glDrawElements

    int64_t i(size_t k) const { return k < args.size() ? args[k].i : 0; }
    double f(size_t k) const { return k < args.size() ? args[k].f : 0.0; }
    const void* p(size_t k) const { return k < args.size() ? args[k].p : nullptr; }
    // "glBindTexture(0xde1, 3)": integers above 255 in hex, floats as %g, pointers as "ptr"/"null".
    std::string text() const;
};

// Records every call and keeps enough GL state to answer getters sensibly: enables,
// bindings, generated names, matrices, the values of the state setters, texture and
// environment parameters, lights and materials, plus limits and strings of a small phone GPU.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Pointers and references into the calls stay valid until the next call is recorded.
    const std::vector<RecordedCall>& calls() const { return calls_; }
    // Forgets the calls; the GL state stays.
    void clearCalls() { calls_.clear(); }
    size_t count(const std::string& name) const;
    std::vector<const RecordedCall*> named(const std::string& name) const;
    const RecordedCall* last(const std::string& name) const;
    // The call names in order, optionally leaving out the getters.
    std::vector<std::string> names(bool withGetters = true) const;

    // Answers: a string for glGetString, values for glGetIntegerv/Floatv/Booleanv/Fixedv
    // (taking precedence over the tracked state), the next glGetError answers (first in, first out).
    void setString(GLenum name, const std::string& text);
    std::string string(GLenum name) const;  // what glGetString answers ("" for none)
    void setInteger(GLenum pname, std::vector<GLint> values);
    void setFloat(GLenum pname, std::vector<GLfloat> values);
    void pushError(GLenum error);

    // The tracked state, for tests.
    bool isEnabled(GLenum cap) const;  // caps of the active texture unit for GL_TEXTURE_2D
    bool isEnabled(GLenum cap, unsigned unit) const;
    bool isClientStateEnabled(GLenum array, unsigned unit = 0) const;
    GLuint boundTexture(unsigned unit) const;
    GLuint boundBuffer(GLenum target) const;
    bool textureExists(GLuint name) const;
    // The state kept for a glGet name (as floats); empty when unknown.
    std::vector<float> value(GLenum pname) const;
    std::vector<float> texParameter(GLuint texture, GLenum pname) const;
    std::vector<float> texEnv(unsigned unit, GLenum pname) const;
    // The top of a matrix stack: GL_MODELVIEW, GL_PROJECTION or GL_TEXTURE (of a unit).
    std::vector<float> matrix(GLenum mode, unsigned unit = 0) const;
    // A texture's level-0 image as last given (glTexImage2D, glCompressedTexImage2D,
    // glCopyTexImage2D); source None when it has none.
    struct TextureImage {
        enum Source { None, Pixels, Compressed, Copied } source = None;
        GLenum internalFormat = 0, format = 0, type = 0;  // format and type of Pixels only
        int width = 0, height = 0;
    };
    TextureImage textureImage(GLuint texture) const;
    // The components per vertex and their type that an array was last given (GL_VERTEX_ARRAY,
    // GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY of a client unit).
    struct ArrayFormat {
        GLint size = 0;
        GLenum type = 0;
    };
    ArrayFormat arrayFormat(GLenum array, unsigned unit = 0) const;

    // Called after each call is recorded, the tracked state already updated by it: a
    // test can read the state each draw was made in (null stops the calls).
    void setObserver(std::function<void(const RecordedCall&)> observer) { observer_ = std::move(observer); }

    // Used by the recording table.
    RecordedCall& begin(Fn fn);
    void after(RecordedCall& call);
    int64_t answer() const { return answer_; }
    const void* answerPointer() const { return answerPointer_; }
    void observe(const RecordedCall& call) const
    {
        if (observer_) observer_(call);
    }

private:
    struct State;
    struct Call;  // what after() does with one call, by family of calls (Recorder.cpp)
    std::vector<RecordedCall> calls_;
    std::unique_ptr<State> state_;
    int64_t answer_ = 0;
    const void* answerPointer_ = nullptr;
    std::function<void(const RecordedCall&)> observer_;
};

// The recording table; it sends its calls to the recorder set by useRecorder.
const Dispatch& recorderDispatch();
// Sends every call to the recorder until useMesa (or another useRecorder); null is useMesa.
// The recorder must outlive its use; destroying the recorder in use switches back to Mesa.
void useRecorder(Recorder* recorder);

}  // namespace osp::gl
