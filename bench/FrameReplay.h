// A mission frame's GL calls kept and played again with nothing of the game around
// them. While recording, every call goes both to the test recorder (which fetches the
// vertices each draw reads) and to Mesa, so the game runs on as usual. Kept are every
// state and upload call from the context's first one (the state the frame starts in:
// textures, buffers, lights, enables), then the frame's own calls with the client
// arrays each draw read. Played in a context of its own on the same display, the
// frame draws what the game drew.
#pragma once

#include <osp/AtomicFile.h>
#include <osp/GlDispatch.h>
#include <osp/GlRecorder.h>
#include <osp/SglContext.h>
#include <osp/gles.h>

#include <EGL/egl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench::replay
{

using osp::gl::Fn;

// A client array a draw read, in its own type, packed, indexed as the game indexed it.
struct Array
{
	uint32_t kind = 0; // GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY
	uint32_t unit = 0;
	int32_t size = 0;
	uint32_t type = 0;
	std::vector<uint8_t> data;
};

struct Call
{
	// A pointer call or glDrawElements that read client memory (else its pointer is
	// an offset into the bound buffer).
	static constexpr uint32_t kClient = 1;

	Fn fn = Fn::Count;
	uint32_t flags = 0;
	// The scalar arguments; a pointer is 0 or 1 (null or not), or a buffer offset.
	std::vector<int64_t> argI;
	std::vector<double> argF;
	std::vector<float> fv;      // float arrays passed in
	std::vector<int32_t> iv;    // integer or fixed arrays passed in; names made or deleted
	std::vector<uint8_t> bytes; // pixels, buffer data, a draw's client indices
	std::vector<Array> arrays;  // a draw's client arrays
};

inline size_t typeBytes(uint32_t type)
{
	switch (type) {
	case GL_BYTE:
	case GL_UNSIGNED_BYTE: return 1;
	case GL_SHORT:
	case GL_UNSIGNED_SHORT: return 2;
	case GL_FLOAT:
	case GL_FIXED:
	case GL_UNSIGNED_INT: return 4;
	default: return 0;
	}
}

// The recorder hands components over as floats; this puts one back in its own type.
inline void storeComponent(uint8_t* at, uint32_t type, float v)
{
	switch (type) {
	case GL_BYTE: {
		const int8_t x = int8_t(std::lround(v));
		std::memcpy(at, &x, 1);
		break;
	}
	case GL_UNSIGNED_BYTE: {
		const uint8_t x = uint8_t(std::lround(v));
		std::memcpy(at, &x, 1);
		break;
	}
	case GL_SHORT: {
		const int16_t x = int16_t(std::lround(v));
		std::memcpy(at, &x, 2);
		break;
	}
	case GL_UNSIGNED_SHORT: {
		const uint16_t x = uint16_t(std::lround(v));
		std::memcpy(at, &x, 2);
		break;
	}
	case GL_UNSIGNED_INT: {
		const uint32_t x = uint32_t(std::llround(v));
		std::memcpy(at, &x, 4);
		break;
	}
	case GL_FIXED: {
		const int32_t x = int32_t(std::lround(double(v) * 65536.0));
		std::memcpy(at, &x, 4);
		break;
	}
	case GL_FLOAT: std::memcpy(at, &v, 4); break;
	default: break;
	}
}

inline bool isGetter(Fn fn)
{
	const char* n = osp::gl::functionName(fn);
	return std::strncmp(n, "glGet", 5) == 0 || std::strncmp(n, "glIs", 4) == 0;
}

class Recording;
inline Recording*& active()
{
	static Recording* r = nullptr;
	return r;
}

class Recording
{
public:
	std::vector<Call> prelude, frame;

	~Recording() { stop(); }

	// From now on every call is recorded on its way to Mesa.
	void start();
	// The calls from now on are the frame's.
	void beginFrame() { inFrame_ = true; }
	// Mesa alone again.
	void stop()
	{
		if (active() != this)
			return;
		osp::gl::useRecorder(nullptr);
		active() = nullptr;
	}
	bool recording() const { return active() == this; }

	// Takes the call the recorder has just kept (Mesa has run it too).
	void took()
	{
		if (recorder_.calls().empty())
			return;
		take(recorder_.calls().back());
		recorder_.clearCalls();
	}

	bool save(const std::string& path, std::string& error) const;
	bool load(const std::string& path, std::string& error);

private:
	struct Pointer
	{
		int32_t size = 4;
		uint32_t type = GL_FLOAT;
		uint32_t buffer = 0;
	};
	struct Upload
	{
		size_t at = 0;
		int64_t level = -1; // -1: any level (a sub-image)
	};

	osp::gl::Recorder recorder_;
	bool inFrame_ = false;
	unsigned activeUnit_ = 0, clientUnit_ = 0;
	Pointer vertex_, normal_, color_, texCoord_[4];
	// Where each texture's and buffer's uploads sit in the prelude, so that what a
	// later upload replaces or a delete ends is not kept.
	std::map<uint32_t, std::vector<Upload>> textureUploads_, bufferUploads_;

	void drop(std::map<uint32_t, std::vector<Upload>>& uploads, uint32_t name, int64_t level)
	{
		auto it = uploads.find(name);
		if (it == uploads.end())
			return;
		std::vector<Upload> kept;
		for (const Upload& u : it->second) {
			if (level >= 0 && u.level >= 0 && u.level != level) {
				kept.push_back(u);
				continue;
			}
			prelude[u.at] = Call{};
		}
		it->second = std::move(kept);
	}

	void addArray(Call& out, const osp::gl::DrawnVertices& d, uint32_t kind, unsigned unit, const Pointer& p, int size,
	              const std::vector<float>& values)
	{
		const size_t ts = typeBytes(p.type);
		if (p.buffer != 0 || ts == 0 || size <= 0 || d.indices.empty())
			return;
		uint32_t last = 0;
		for (uint32_t i : d.indices)
			last = std::max(last, i);
		if (last >= (1u << 22))
			return;
		Array a;
		a.kind = kind;
		a.unit = unit;
		a.size = size;
		a.type = p.type;
		a.data.assign((size_t(last) + 1) * size_t(size) * ts, 0);
		const size_t have = values.size() / size_t(size);
		for (size_t j = 0; j < d.indices.size() && j < have; ++j)
			for (int c = 0; c < size; ++c)
				storeComponent(a.data.data() + (size_t(d.indices[j]) * size_t(size) + size_t(c)) * ts, p.type,
				               values[j * size_t(size) + size_t(c)]);
		out.arrays.push_back(std::move(a));
	}

	void take(const osp::gl::RecordedCall& c)
	{
		const Fn fn = c.fn;
		Call out;
		out.fn = fn;
		for (const osp::gl::RecordedArg& a : c.args) {
			out.argI.push_back(a.kind == osp::gl::RecordedArg::Pointer ? (a.p ? 1 : 0) : a.i);
			out.argF.push_back(a.f);
		}
		out.fv = c.floats;
		for (int64_t v : c.ints)
			out.iv.push_back(int32_t(v));
		if (out.iv.empty())
			for (float v : c.floats)
				out.iv.push_back(int32_t(std::lround(double(v) * 65536.0)));
		out.bytes = c.bytes;

		const auto pointerCall = [&](Pointer& p, int32_t size, uint32_t type, size_t pointerArg) {
			p = {size, type, recorder_.boundBuffer(GL_ARRAY_BUFFER)};
			if (p.buffer)
				out.argI[pointerArg] = int64_t(reinterpret_cast<uintptr_t>(c.p(pointerArg)));
			else
				out.flags |= Call::kClient;
		};
		bool draw = false;
		switch (fn) {
		case Fn::glActiveTexture:
			if (c.i(0) >= GL_TEXTURE0 && c.i(0) < GL_TEXTURE0 + 4)
				activeUnit_ = unsigned(c.i(0) - GL_TEXTURE0);
			break;
		case Fn::glClientActiveTexture:
			if (c.i(0) >= GL_TEXTURE0 && c.i(0) < GL_TEXTURE0 + 4)
				clientUnit_ = unsigned(c.i(0) - GL_TEXTURE0);
			break;
		case Fn::glVertexPointer: pointerCall(vertex_, int32_t(c.i(0)), uint32_t(c.i(1)), 3); break;
		case Fn::glColorPointer: pointerCall(color_, int32_t(c.i(0)), uint32_t(c.i(1)), 3); break;
		case Fn::glTexCoordPointer: pointerCall(texCoord_[clientUnit_], int32_t(c.i(0)), uint32_t(c.i(1)), 3); break;
		case Fn::glNormalPointer: pointerCall(normal_, 3, uint32_t(c.i(0)), 2); break;
		case Fn::glGenTextures:
		case Fn::glGenBuffers: {
			// The names Mesa gave, which the game binds; the recorder made up its own.
			out.iv.clear();
			const auto* names = static_cast<const GLuint*>(c.p(1));
			for (int64_t k = 0; names && k < c.i(0); ++k)
				out.iv.push_back(int32_t(names[k]));
			break;
		}
		case Fn::glDrawArrays:
		case Fn::glDrawElements: {
			draw = true;
			const osp::gl::DrawnVertices& d = c.draw;
			if (recorder_.isClientStateEnabled(GL_VERTEX_ARRAY))
				addArray(out, d, GL_VERTEX_ARRAY, 0, vertex_, vertex_.size, d.positions);
			if (recorder_.isClientStateEnabled(GL_NORMAL_ARRAY))
				addArray(out, d, GL_NORMAL_ARRAY, 0, normal_, 3, d.normals);
			if (recorder_.isClientStateEnabled(GL_COLOR_ARRAY))
				addArray(out, d, GL_COLOR_ARRAY, 0, color_, color_.size, d.colors);
			for (unsigned u = 0; u < 4; ++u)
				if (recorder_.isClientStateEnabled(GL_TEXTURE_COORD_ARRAY, u))
					addArray(out, d, GL_TEXTURE_COORD_ARRAY, u, texCoord_[u], texCoord_[u].size, d.texCoords[u]);
			if (fn == Fn::glDrawElements) {
				if (recorder_.boundBuffer(GL_ELEMENT_ARRAY_BUFFER)) {
					out.argI[3] = int64_t(reinterpret_cast<uintptr_t>(c.p(3)));
				} else {
					out.flags |= Call::kClient;
					const uint32_t type = uint32_t(c.i(2));
					const size_t ts = typeBytes(type);
					out.bytes.assign(d.indices.size() * ts, 0);
					for (size_t j = 0; j < d.indices.size(); ++j)
						storeComponent(out.bytes.data() + j * ts, type, float(d.indices[j]));
				}
			}
			break;
		}
		default: break;
		}
		if (inFrame_) {
			frame.push_back(std::move(out));
			return;
		}
		// Before the frame only what leaves state behind is kept.
		if (draw || isGetter(fn) || fn == Fn::glClear || fn == Fn::glFinish || fn == Fn::glFlush ||
		    fn == Fn::glReadPixels || (out.flags & Call::kClient))
			return;
		const uint32_t texture = recorder_.boundTexture(activeUnit_);
		switch (fn) {
		case Fn::glTexImage2D:
		case Fn::glCompressedTexImage2D:
		case Fn::glCopyTexImage2D:
			drop(textureUploads_, texture, c.i(1));
			textureUploads_[texture].push_back({prelude.size(), c.i(1)});
			break;
		case Fn::glTexSubImage2D:
		case Fn::glCompressedTexSubImage2D:
		case Fn::glCopyTexSubImage2D: textureUploads_[texture].push_back({prelude.size(), c.i(1)}); break;
		case Fn::glBufferData:
		case Fn::glBufferSubData: {
			const uint32_t buffer = recorder_.boundBuffer(GLenum(c.i(0)));
			if (fn == Fn::glBufferData)
				drop(bufferUploads_, buffer, -1);
			bufferUploads_[buffer].push_back({prelude.size(), -1});
			break;
		}
		case Fn::glDeleteTextures:
			for (int32_t name : out.iv) {
				drop(textureUploads_, uint32_t(name), -1);
				textureUploads_.erase(uint32_t(name));
			}
			break;
		case Fn::glDeleteBuffers:
			for (int32_t name : out.iv) {
				drop(bufferUploads_, uint32_t(name), -1);
				bufferUploads_.erase(uint32_t(name));
			}
			break;
		default: break;
		}
		prelude.push_back(std::move(out));
	}
};

// The tee: the recorder's entry, then Mesa's, whose answer the game gets.
template <class R, class Record, class Run>
R tee(Record record, Run run)
{
	record();
	if constexpr (std::is_void_v<R>) {
		run();
		if (active())
			active()->took();
	} else {
		R r = run();
		if (active())
			active()->took();
		return r;
	}
}

#define VYRE_BENCH_TEE(R, N, P, A)                                                                                     \
	inline R tee_##N P                                                                                                 \
	{                                                                                                                  \
		return tee<R>([&] { return osp::gl::recorderDispatch().N A; }, [&] { return osp::gl::mesaDispatch().N A; });   \
	}
OSP_GL_FUNCTIONS(VYRE_BENCH_TEE)
#undef VYRE_BENCH_TEE

inline const osp::gl::Dispatch& teeDispatch()
{
	static const osp::gl::Dispatch table{
#define VYRE_BENCH_TEE_ENTRY(R, N, P, A) &tee_##N,
	    OSP_GL_FUNCTIONS(VYRE_BENCH_TEE_ENTRY)
#undef VYRE_BENCH_TEE_ENTRY
	};
	return table;
}

inline void Recording::start()
{
	if (active() && active() != this)
		active()->stop();
	osp::gl::useRecorder(&recorder_);
	osp::gl::setDispatch(&teeDispatch());
	active() = this;
}

// The file: "VYREGLC1", the prelude's and the frame's calls each as a count then the
// calls, every field a little-endian count and its items.
namespace file
{

struct Writer
{
	std::vector<uint8_t> out;
	template <class T>
	void put(T v)
	{
		static_assert(std::is_trivially_copyable_v<T>);
		const auto* p = reinterpret_cast<const uint8_t*>(&v);
		out.insert(out.end(), p, p + sizeof v);
	}
	template <class T>
	void list(const std::vector<T>& v)
	{
		put(uint64_t(v.size()));
		const auto* p = reinterpret_cast<const uint8_t*>(v.data());
		out.insert(out.end(), p, p + v.size() * sizeof(T));
	}
};

struct Reader
{
	const std::vector<uint8_t>& in;
	size_t at = 0;
	bool ok = true;
	template <class T>
	T get()
	{
		T v{};
		if (!ok || in.size() - at < sizeof v) {
			ok = false;
			return v;
		}
		std::memcpy(&v, in.data() + at, sizeof v);
		at += sizeof v;
		return v;
	}
	template <class T>
	void list(std::vector<T>& v)
	{
		const uint64_t n = get<uint64_t>();
		if (!ok || n > (in.size() - at) / sizeof(T)) {
			ok = false;
			return;
		}
		v.resize(size_t(n));
		std::memcpy(v.data(), in.data() + at, size_t(n) * sizeof(T));
		at += size_t(n) * sizeof(T);
	}
};

constexpr char kMagic[8] = {'V', 'Y', 'R', 'E', 'G', 'L', 'C', '1'};

inline void writeCalls(Writer& w, const std::vector<Call>& calls)
{
	uint64_t n = 0;
	for (const Call& c : calls)
		n += c.fn != Fn::Count;
	w.put(n);
	for (const Call& c : calls) {
		if (c.fn == Fn::Count)
			continue;
		w.put(uint32_t(c.fn));
		w.put(c.flags);
		w.list(c.argI);
		w.list(c.argF);
		w.list(c.fv);
		w.list(c.iv);
		w.list(c.bytes);
		w.put(uint64_t(c.arrays.size()));
		for (const Array& a : c.arrays) {
			w.put(a.kind);
			w.put(a.unit);
			w.put(a.size);
			w.put(a.type);
			w.list(a.data);
		}
	}
}

inline bool readCalls(Reader& r, std::vector<Call>& calls)
{
	const uint64_t n = r.get<uint64_t>();
	// Each call takes at least its fixed fields.
	if (!r.ok || n > (r.in.size() - r.at) / 56)
		return false;
	calls.clear();
	calls.reserve(size_t(n));
	for (uint64_t k = 0; k < n && r.ok; ++k) {
		Call c;
		const uint32_t fn = r.get<uint32_t>();
		if (fn >= uint32_t(Fn::Count))
			return false;
		c.fn = Fn(fn);
		c.flags = r.get<uint32_t>();
		r.list(c.argI);
		r.list(c.argF);
		r.list(c.fv);
		r.list(c.iv);
		r.list(c.bytes);
		const uint64_t arrays = r.get<uint64_t>();
		if (!r.ok || arrays > 8)
			return false;
		for (uint64_t a = 0; a < arrays && r.ok; ++a) {
			Array array;
			array.kind = r.get<uint32_t>();
			array.unit = r.get<uint32_t>();
			array.size = r.get<int32_t>();
			array.type = r.get<uint32_t>();
			r.list(array.data);
			c.arrays.push_back(std::move(array));
		}
		if (c.argI.size() != c.argF.size())
			return false;
		calls.push_back(std::move(c));
	}
	return r.ok;
}

} // namespace file

inline bool Recording::save(const std::string& path, std::string& error) const
{
	file::Writer w;
	w.out.insert(w.out.end(), file::kMagic, file::kMagic + sizeof file::kMagic);
	file::writeCalls(w, prelude);
	file::writeCalls(w, frame);
	osp::AtomicFile out;
	if (!out.open(path) || !out.write(w.out.data(), w.out.size()) || !out.commit()) {
		error = out.message();
		return false;
	}
	return true;
}

inline bool Recording::load(const std::string& path, std::string& error)
{
	std::vector<uint8_t> in;
	if (FILE* f = std::fopen(path.c_str(), "rb")) {
		uint8_t chunk[1 << 16];
		for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
			in.insert(in.end(), chunk, chunk + n);
		std::fclose(f);
	} else {
		error = "cannot read " + path;
		return false;
	}
	file::Reader r{in};
	const bool ok =
	    in.size() >= sizeof file::kMagic && std::memcmp(in.data(), file::kMagic, sizeof file::kMagic) == 0 &&
	    (r.at = sizeof file::kMagic, file::readCalls(r, prelude)) && file::readCalls(r, frame) && r.at == in.size();
	if (!ok) {
		prelude.clear();
		frame.clear();
		error = path + " is no frame recording (or a cut one)";
	}
	return ok;
}

// Plays recorded calls in a context of its own: textures and buffers under the names
// this context gives, each draw's client arrays from the recording.
class Player
{
public:
	~Player() { close(); }

	// A pbuffer of the game's size in the configuration the game's context has.
	bool open(EGLDisplay display, EGLContext like, std::string& error)
	{
		display_ = display;
		EGLint id = 0;
		if (eglQueryContext(display, like, EGL_CONFIG_ID, &id) != EGL_TRUE) {
			error = "the game's context answers no configuration";
			return false;
		}
		EGLConfig config = nullptr;
		context_ = osp::gl::createContextInConfig(display, id, config);
		const EGLint size[] = {EGL_WIDTH, 800, EGL_HEIGHT, 480, EGL_NONE};
		if (context_ != EGL_NO_CONTEXT)
			surface_ = eglCreatePbufferSurface(display, config, size);
		if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT) {
			error = "no pbuffer context like the game's for the replay";
			close();
			return false;
		}
		return true;
	}

	void close()
	{
		if (display_ == EGL_NO_DISPLAY)
			return;
		if (eglGetCurrentContext() == context_)
			eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (context_ != EGL_NO_CONTEXT)
			eglDestroyContext(display_, context_);
		if (surface_ != EGL_NO_SURFACE)
			eglDestroySurface(display_, surface_);
		context_ = EGL_NO_CONTEXT;
		surface_ = EGL_NO_SURFACE;
		display_ = EGL_NO_DISPLAY;
	}

	bool makeCurrent() { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }
	void present() { eglSwapBuffers(display_, surface_); }

	void play(const std::vector<Call>& calls)
	{
		for (const Call& c : calls)
			play(c);
	}

	void play(const Call& c)
	{
		switch (c.fn) {
		case Fn::glGenTextures:
		case Fn::glGenBuffers: {
			std::vector<GLuint> names(c.iv.size());
			if (c.fn == Fn::glGenTextures)
				glGenTextures_1(GLsizei(names.size()), names.data());
			else
				glGenBuffers_1(GLsizei(names.size()), names.data());
			auto& map = c.fn == Fn::glGenTextures ? textures_ : buffers_;
			for (size_t k = 0; k < names.size(); ++k)
				map[uint32_t(c.iv[k])] = names[k];
			return;
		}
		case Fn::glDeleteTextures:
		case Fn::glDeleteBuffers: {
			auto& map = c.fn == Fn::glDeleteTextures ? textures_ : buffers_;
			std::vector<GLuint> names;
			for (int32_t n : c.iv) {
				names.push_back(name(map, uint32_t(n)));
				map.erase(uint32_t(n));
			}
			if (c.fn == Fn::glDeleteTextures)
				glDeleteTextures_1(GLsizei(names.size()), names.data());
			else
				glDeleteBuffers_1(GLsizei(names.size()), names.data());
			return;
		}
		case Fn::glBindTexture: glBindTexture_1(GLenum(i(c, 0)), name(textures_, uint32_t(i(c, 1)))); return;
		case Fn::glIsTexture: glIsTexture_1(name(textures_, uint32_t(i(c, 0)))); return;
		case Fn::glIsBuffer: glIsBuffer_1(name(buffers_, uint32_t(i(c, 0)))); return;
		case Fn::glBindBuffer: {
			const GLuint b = name(buffers_, uint32_t(i(c, 1)));
			if (i(c, 0) == GL_ARRAY_BUFFER)
				arrayBuffer_ = b;
			glBindBuffer_1(GLenum(i(c, 0)), b);
			return;
		}
		case Fn::glClientActiveTexture:
			clientUnit_ = GLenum(i(c, 0));
			glClientActiveTexture_1(clientUnit_);
			return;
		// Client pointers are set at each draw from the arrays it read.
		case Fn::glVertexPointer:
			if (!(c.flags & Call::kClient))
				glVertexPointer_1(GLint(i(c, 0)), GLenum(i(c, 1)), GLsizei(i(c, 2)), offset(c, 3));
			return;
		case Fn::glColorPointer:
			if (!(c.flags & Call::kClient))
				glColorPointer_1(GLint(i(c, 0)), GLenum(i(c, 1)), GLsizei(i(c, 2)), offset(c, 3));
			return;
		case Fn::glTexCoordPointer:
			if (!(c.flags & Call::kClient))
				glTexCoordPointer_1(GLint(i(c, 0)), GLenum(i(c, 1)), GLsizei(i(c, 2)), offset(c, 3));
			return;
		case Fn::glNormalPointer:
			if (!(c.flags & Call::kClient))
				glNormalPointer_1(GLenum(i(c, 0)), GLsizei(i(c, 1)), offset(c, 2));
			return;
		case Fn::glPointSizePointerOES: return;
		case Fn::glDrawArrays:
			setArrays(c);
			glDrawArrays_1(GLenum(i(c, 0)), GLint(i(c, 1)), GLsizei(i(c, 2)));
			return;
		case Fn::glDrawElements:
			setArrays(c);
			glDrawElements_1(GLenum(i(c, 0)), GLsizei(i(c, 1)), GLenum(i(c, 2)),
			                 (c.flags & Call::kClient) ? static_cast<const void*>(c.bytes.data()) : offset(c, 3));
			return;
		default: break;
		}
		invokeAny(c);
	}

private:
	EGLDisplay display_ = EGL_NO_DISPLAY;
	EGLSurface surface_ = EGL_NO_SURFACE;
	EGLContext context_ = EGL_NO_CONTEXT;
	std::map<uint32_t, GLuint> textures_, buffers_;
	GLuint arrayBuffer_ = 0;
	GLenum clientUnit_ = GL_TEXTURE0;
	// Where getters write their answers, big enough for a frame's pixels.
	std::vector<double> scratch_ = std::vector<double>(800 * 480 / 2 + 64);

	static int64_t i(const Call& c, size_t k) { return k < c.argI.size() ? c.argI[k] : 0; }
	static const void* offset(const Call& c, size_t k) { return reinterpret_cast<const void*>(uintptr_t(i(c, k))); }
	static GLuint name(const std::map<uint32_t, GLuint>& map, uint32_t recorded)
	{
		if (recorded == 0)
			return 0;
		auto it = map.find(recorded);
		return it != map.end() ? it->second : recorded;
	}

	void setArrays(const Call& c)
	{
		if (c.arrays.empty())
			return;
		if (arrayBuffer_)
			glBindBuffer_1(GL_ARRAY_BUFFER, 0);
		GLenum unit = clientUnit_;
		for (const Array& a : c.arrays) {
			const void* p = a.data.data();
			switch (a.kind) {
			case GL_VERTEX_ARRAY: glVertexPointer_1(a.size, a.type, 0, p); break;
			case GL_NORMAL_ARRAY: glNormalPointer_1(a.type, 0, p); break;
			case GL_COLOR_ARRAY: glColorPointer_1(a.size, a.type, 0, p); break;
			case GL_TEXTURE_COORD_ARRAY:
				if (unit != GL_TEXTURE0 + a.unit) {
					unit = GL_TEXTURE0 + a.unit;
					glClientActiveTexture_1(unit);
				}
				glTexCoordPointer_1(a.size, a.type, 0, p);
				break;
			default: break;
			}
		}
		if (unit != clientUnit_)
			glClientActiveTexture_1(clientUnit_);
		if (arrayBuffer_)
			glBindBuffer_1(GL_ARRAY_BUFFER, arrayBuffer_);
	}

	// One argument of a call in its parameter's type: arrays passed in come from the
	// call, a getter's answer goes to the scratch space.
	template <class T>
	T arg(const Call& c, size_t k)
	{
		if constexpr (std::is_pointer_v<T>) {
			using P = std::remove_pointer_t<T>;
			if (i(c, k) == 0)
				return nullptr;
			if constexpr (!std::is_const_v<P>) {
				return reinterpret_cast<T>(scratch_.data());
			} else if constexpr (std::is_void_v<P>) {
				return c.bytes.empty() ? nullptr : c.bytes.data();
			} else if constexpr (std::is_same_v<std::remove_const_t<P>, GLfloat>) {
				return c.fv.empty() ? nullptr : c.fv.data();
			} else if constexpr (sizeof(P) == 4) {
				return reinterpret_cast<T>(c.iv.empty() ? nullptr : c.iv.data());
			} else {
				return reinterpret_cast<T>(c.bytes.empty() ? nullptr : c.bytes.data());
			}
		} else if constexpr (std::is_floating_point_v<T>) {
			return T(k < c.argF.size() ? c.argF[k] : 0.0);
		} else {
			return T(i(c, k));
		}
	}

	template <class R, class... A, size_t... I>
	void call(R (*f)(A...), const Call& c, std::index_sequence<I...>)
	{
		f(arg<A>(c, I)...);
	}
	template <class R, class... A>
	void call(R (*f)(A...), const Call& c)
	{
		call(f, c, std::index_sequence_for<A...>{});
	}

	void invokeAny(const Call& c)
	{
		switch (c.fn) {
#define VYRE_BENCH_CALL(R, N, P, A)                                                                                    \
	case Fn::N: call(&::N##_1, c); break;
			OSP_GL_FUNCTIONS(VYRE_BENCH_CALL)
#undef VYRE_BENCH_CALL
		default: break;
		}
	}
};

} // namespace bench::replay
