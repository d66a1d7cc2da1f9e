#ifndef ENGINE_IO_ARCHIVEENTRIES_H_INCLUDED
#define ENGINE_IO_ARCHIVEENTRIES_H_INCLUDED
// Member table helpers shared by the archive readers.

#include <cstring>

#include "core/array.h"
#include "core/string.h"
#include "io/IReadFile.h"
#include "os/Printer.h"

namespace engine
{
namespace io
{
namespace archive
{

//! Logs "what: <archive file name>" as a warning.
inline void warn(const char* what, const IReadFile* archive)
{
	core::stringc text(what);
	text += ": ";
	text += archive ? archive->getFileName() : "";
	os::Printer::log(text.c_str(), ELL_WARNING);
}

//! True for a member name that may enter an archive's table. A name that is
//! empty, holds a NUL, is absolute ("/x", "\x", "c:x") or has a ".."
//! component would stand for no file or for a path outside the archive; it
//! is refused with one warning naming the member and the archive.
inline bool acceptName(const char* name, unsigned int length, const char* kind, const IReadFile* archive)
{
	const char* problem = 0;
	if (length == 0)
		problem = " member without a name skipped: ";
	else if (std::memchr(name, 0, length))
		problem = " member name holding a NUL skipped: ";
	else if (name[0] == '/' || name[0] == '\\' ||
	         (length >= 2 && name[1] == ':' && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z')))
		problem = " member with an absolute name skipped: ";
	else {
		unsigned int start = 0;
		for (unsigned int i = 0; i <= length && !problem; ++i) {
			if (i < length && name[i] != '/' && name[i] != '\\')
				continue;
			if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
				problem = " member whose name leaves the archive skipped: ";
			start = i + 1;
		}
	}
	if (!problem)
		return true;
	core::stringc text(kind);
	text += problem;
	text += archive ? archive->getFileName() : "";
	text += ": ";
	text += core::stringc(name, static_cast<unsigned int>(std::strlen(name) < length ? std::strlen(name) : length));
	os::Printer::log(text.c_str(), ELL_WARNING);
	return false;
}

//! Cuts name to the part after its last "/" or "\".
inline void cutPath(core::stringc& name)
{
	const char* s = name.c_str();
	int cut = -1;
	for (int i = 0; s[i]; ++i)
		if (s[i] == '/' || s[i] == '\\')
			cut = i;
	if (cut >= 0)
		name = name.subString(cut + 1, static_cast<int>(name.size()) - cut - 1);
}

//! Sets an entry's names from a member name: fullName, lower-cased when
//! folding case; folderPart up to and including the last "/" when that "/"
//! stands at firstSplit or later, keyName what follows it (else the whole
//! name); keyName is the whole fullName unless paths are flattened.
template <class Entry>
void setNames(Entry& entry, const char* name, bool foldCase, bool flattenPaths, int firstSplit)
{
	entry.fullName = name;
	if (foldCase)
		entry.fullName.make_lower();

	const int slash = entry.fullName.findLast('/');
	if (slash >= firstSplit) {
		entry.keyName = entry.fullName.subString(slash + 1, static_cast<int>(entry.fullName.size()));
		entry.folderPart = entry.fullName.subString(0, slash + 1);
	} else {
		entry.keyName = entry.fullName;
	}
	if (!flattenPaths)
		entry.keyName = entry.fullName;
}

//! Index of the entry a file name looks up, or -1; the name is folded and
//! flattened as the table's keys were.
template <class Entry>
int find(core::array<Entry>& entries, const char* filename, bool foldCase, bool flattenPaths)
{
	if (!filename)
		return -1;
	Entry entry;
	entry.keyName = filename;
	if (foldCase)
		entry.keyName.make_lower();
	if (flattenPaths)
		cutPath(entry.keyName);
	// An empty name (or a folder's, once flattened) opens nothing, not the
	// directory entry whose key happens to be empty.
	if (entry.keyName.size() == 0)
		return -1;
	return entries.binary_search(entry);
}

} // namespace archive
} // end namespace io
} // end namespace engine

#endif
