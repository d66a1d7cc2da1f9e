#include "menufx/player_hooks.h"

#include "base/player_hooks.h"
#include "base/swf_memory.h"
#include "flash/character.h"
#include "io/IFileSystem.h"
#include "osp/Io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
engine::io::IFileSystem* s_fileSystem = nullptr;

Osp::Io::File* asFile(void* file) { return static_cast<Osp::Io::File*>(file); }
} // namespace

void SetPlayerFileSystem(engine::io::IFileSystem* fileSystem)
{
	if (fileSystem)
		fileSystem->grab();
	if (s_fileSystem)
		s_fileSystem->drop();
	s_fileSystem = fileSystem;
}

engine::io::IFileSystem* GetPlayerFileSystem() { return s_fileSystem; }

namespace
{
// Freed memory stays in the process heap instead of going back to the system:
// member tables and stacks double as they fill, and every fresh page the system
// hands out costs a fault on first touch (with the defaults, big blocks are
// mapped and unmapped each time, and the heap's top is trimmed after every
// teardown). The heap keeps up to 64 MiB free; only blocks above 32 MiB are
// mapped on their own.
bool keep_heap()
{
	mallopt(M_MMAP_THRESHOLD, 32 << 20);
	mallopt(M_TRIM_THRESHOLD, 64 << 20);
	return true;
}
} // namespace

void* SwfAlloc(size_t size, swf::MemHint)
{
	static const bool kept = keep_heap();
	(void)kept;
	return std::malloc(size ? size : 1);
}

void* SwfAlloc(size_t size, swf::MemHint hint, const char*, int) { return SwfAlloc(size, hint); }

void SwfFree(void* block) { std::free(block); }

void* fs_open_func(const char* name, const char* mode)
{
	if (!name || !mode)
		return nullptr;
	const char* directory = s_fileSystem ? s_fileSystem->getWorkingDirectory() : "";
	char path[512];
	const int length = std::snprintf(path, sizeof(path), "%s%s", directory ? directory : "", name);
	if (length < 0 || length >= int(sizeof(path)))
		return nullptr;
	Osp::Io::File* file = new Osp::Io::File;
	if (file->Construct(path, mode, false) != E_SUCCESS) {
		delete file;
		return nullptr;
	}
	return file;
}

int fs_read_func(void* destination, int bytes, void* file) { return asFile(file)->Read(destination, bytes); }

int fs_write_func(const void* source, int bytes, void* file) { return int(asFile(file)->Write(source, bytes)); }

int fs_seek_func(int position, void* file)
{
	return asFile(file)->Seek(Osp::Io::FILESEEKPOSITION_BEGIN, position) == E_SUCCESS ? 0 : 4;
}

int fs_seek_to_end_func(void* file)
{
	return asFile(file)->Seek(Osp::Io::FILESEEKPOSITION_END, 0) == E_SUCCESS ? 0 : 4;
}

int fs_tell_func(const void* file) { return static_cast<const Osp::Io::File*>(file)->Tell(); }

bool fs_get_eof_func(void* file)
{
	Osp::Io::File* f = asFile(file);
	const int position = f->Tell();
	f->Seek(Osp::Io::FILESEEKPOSITION_END, 0);
	const int end = f->Tell();
	f->Seek(Osp::Io::FILESEEKPOSITION_BEGIN, position);
	return position == end;
}

int fs_close_func(void* file)
{
	delete asFile(file);
	return 0;
}

bool get_fontfile(const char*, bool, bool, char* buffer, int size)
{
	static const char font[] = "Arial.ttf";
	if (!buffer || size < int(sizeof(font)))
		return false;
	std::memcpy(buffer, font, sizeof(font));
	return true;
}

bool CanHandleMouseEvent(flash::character* ch)
{
	if (!ch)
		return false;
	if (std::strstr(ch->get_name().c_str(), "btn"))
		return ch->is(flash::AS_SPRITE) ? ch->is_enabled() : true;
	return ch->has_mouse_handler();
}

bool sprite_can_handle_mouse_event_callback(flash::character* ch) { return CanHandleMouseEvent(ch); }
