#ifndef ENGINE_IO_ARCHIVEENTRIES_H_INCLUDED
#define ENGINE_IO_ARCHIVEENTRIES_H_INCLUDED
// Member table helpers shared by the archive readers.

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
	if (slash >= firstSplit)
	{
		entry.keyName = entry.fullName.subString(slash + 1, static_cast<int>(entry.fullName.size()));
		entry.folderPart = entry.fullName.subString(0, slash + 1);
	}
	else
	{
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
	return entries.binary_search(entry);
}

} // namespace archive
} // end namespace io
} // end namespace engine

#endif
