#pragma once
// Base of the objects that live in a built scene's libraries (nodes, meshes,
// materials, images): the record id they were made from and a database that
// keeps their file loaded for as long as they live.
#include "collada/CColladaDatabase.h"

namespace engine
{
namespace collada
{

class IObject
{
public:
	IObject() : UID("") {}
	IObject(const CColladaDatabase& db, const char* uid) : UID(uid ? uid : ""), Database(db) {}
	virtual ~IObject() {}

	const char* getObjectUID() const { return UID; }
	const CColladaDatabase& getDatabase() const { return Database; }

protected:
	//! Text inside the file's image (or a literal); never owned.
	const char* UID;
	CColladaDatabase Database;
};

} // namespace collada
} // namespace engine
