#pragma once
// The script object: named members whose names match without regard to case,
// each value carrying its member flags; a constructor value; the "prototype"
// member kept in a field of its own; watches; a proto link searched by
// get_member; a weak self link (script functions and registered-class clips
// link to themselves so that methods reached through a prototype run on the
// instance); and the hooks of the player's garbage collector. Every object made
// with a player is registered in that player's heap (one counted reference).
// Walks over object graphs (marking, cycle breaking, prototype chains, target
// paths) are iterative or bounded, so script-made structures cannot exhaust the
// native stack.
#include "base/array.h"
#include "base/hash.h"
#include "base/smart_ptr.h"
#include "flash/as_standard_member.h"
#include "flash/as_value.h"

namespace flash
{

class as_environment;
class character;
class player;
struct event_id;

// Class numbers answered by is().
enum as_class_number
{
	AS_OBJECT = 0,
	AS_CHARACTER = 1,
	AS_SPRITE = 2,
	AS_FUNCTION = 3,
	AS_C_FUNCTION = 4,
	AS_S_FUNCTION = 5,
	AS_3_FUNCTION = 6,
	AS_MOVIE_DEF = 7,
	AS_MOVIE_DEF_SUB = 8,
	AS_CHARACTER_DEF = 9,
	AS_SPRITE_DEF = 10,
	AS_SOUND_SAMPLE = 12,
	AS_KEY = 14,
	AS_ARRAY = 15,
	AS_COLOR = 16,
	AS_SOUND = 17,
	AS_FONT = 18,
	AS_CANVAS = 19,
	AS_SELECTION = 22,
	AS_POINT = 23,
	AS_MATRIX = 24,
	AS_TRANSFORM = 25,
	AS_COLOR_TRANSFORM = 26,
	AS_NETCONNECTION = 27,
	AS_LISTENER = 28,
	AS_DATE = 29,
	AS_EDIT_TEXT = 30,
	AS_BITMAP = 31,
	AS_XMLSOCKET = 32,
	AS_TEXTFORMAT = 33,
	AS_MCLOADER = 34,
	AS_TIMER = 35,
	AS_LOADVARS = 36,
	AS_EVENT = 37,
	AS_MOUSE_EVENT = 38,
};

class as_object_interface : public ref_counted
{
public:
	virtual bool is(int class_number) const = 0;
};

// The object itself when it is of class T (or derives from it), else null.
template <class T>
T* cast_to(as_object_interface* object)
{
	return object && object->is(T::class_number) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* cast_to(const as_object_interface* object)
{
	return object && object->is(T::class_number) ? static_cast<const T*>(object) : nullptr;
}

class as_function;

class as_object : public as_object_interface
{
public:
	static const int class_number = AS_OBJECT;

	struct as_watch
	{
		smart_ptr<as_function> m_func;
		as_value m_user_data;
	};

	// Registers with the player (none for a null player).
	explicit as_object(player* owner);
	~as_object() override;

	bool is(int n) const override { return n == AS_OBJECT; }
	virtual const char* to_string() { return "[object Object]"; }
	virtual double to_number();
	virtual bool to_bool() { return true; }
	virtual const char* _typeof() { return "object"; }
	// Always true.
	virtual bool set_member(const fl_stringi& name, const as_value& val);
	virtual bool get_member(const fl_stringi& name, as_value* val);
	// as_object::get_member without the virtual call, for subclasses whose
	// get_member begins with it: a name no Object method takes that is an own
	// member is read in line.
	bool get_object_member(const fl_stringi& name, as_value* val)
	{
		if (may_be_builtin(BUILTIN_OBJECT_METHOD, name))
			return as_object::get_member(name, val);
		return get_own_or_inherited_member(name, val);
	}
	// Calls the event's handler member with the event's arguments.
	virtual bool on_event(const event_id& id);
	// Pushes the names of the own members that are not hidden.
	virtual void enumerate(as_environment* env);
	virtual as_object* get_proto() { return m_proto.get_ptr(); }
	virtual bool watch(const fl_stringi& name, as_function* func, const as_value& user_data);
	virtual bool unwatch(const fl_stringi& name);
	virtual void alive() {}
	virtual void copy_to(as_object* target);
	virtual void dump(fl_string& indent);
	virtual void dump();
	// Characters answer their own environment.
	virtual as_environment* get_environment() { return nullptr; }
	virtual void advance(float delta_time) {}
	virtual void notify_set_member(const fl_stringi& name, const as_value& val) {}

	player* get_player() const { return m_player.get_ptr(); }
	as_object* get_global() const;
	// The root movie of the display tree this object belongs to: a character's own
	// answer, else none.
	as_object* get_root_movie();

	// Sets the don't-enumerate bit of val itself, then set_member.
	void builtin_member(const fl_stringi& name, const as_value& val);
	// False unless the constructor value is a function (most objects have none:
	// that answer needs no call).
	bool get_ctor(as_value* val) const { return m_ctor.is_object() && get_function_ctor(val); }
	void set_ctor(const as_value& val) { m_ctor = val; }
	as_object* create_proto(const as_value& constructor);
	bool is_instance_of(const as_function* constructor) const;
	as_object* find_target(const as_value& target);

	void set_proto(as_object* proto) { m_proto = proto; }
	void set_this_ptr(as_object* self) { m_this_ptr = self; }
	as_object* get_this_ptr() const { return m_this_ptr.get_ptr(); }
	bool has_this_ptr() const { return get_this_ptr() != nullptr; }

	// Garbage collection. this_alive marks this object and everything it reaches
	// (through members, constructor, prototype, proto link and watches) in the
	// player's current pass; clear_refs breaks the reference cycles through target
	// among the objects reachable from this one, seen holding the objects already
	// walked, walking at most max_visits objects (answers how many).
	void this_alive();
	int clear_refs(hash<as_object*, bool>* seen, as_object* target, int max_visits = 0x7FFFFFFF);
	// Lets go of every object this one references (members, constructor,
	// prototype, proto link, watches): used when the player goes, to end all
	// cycles at once.
	virtual void drop_references();
	int get_alive_stamp() const { return m_alive_stamp; }
	void set_alive_stamp(int stamp) { m_alive_stamp = stamp; }

	stringi_hash<as_value> m_members;
	as_value m_ctor;
	as_value m_prototype;
	stringi_hash<as_watch>* m_watch;

protected:
	// One step of the marking walk: subclasses add what they reach, then call
	// the base, which adds what the object's own references hold.
	virtual void reachable_objects(array<as_object*>* work);
	// One step of the cycle-breaking walk: drops this object's references to
	// target and adds the objects to walk next.
	virtual void clear_own_refs(as_object* target, array<as_object*>* work);

private:
	// get_member after the Object methods: own members, then "prototype" and
	// the proto chain; a property found is bound to this object.
	bool get_own_or_inherited_member(const fl_stringi& name, as_value* val)
	{
		const int index = m_members.find_index(name);
		if (index < 0)
			return get_inherited_member(name, val);
		const as_value& member = m_members.E(index).second;
		if (val->copy_plain(member))
			return true;
		as_object* object = member.to_object();
		if (object && val->holds_no_refs()) {
			// Methods and clips are common members too: counted in line.
			object->add_ref();
			val->adopt_counted_object(object, member.get_flags());
			return true;
		}
		*val = member;
		if (val->is_property())
			val->set_property_target(this);
		return true;
	}
	bool get_inherited_member(const fl_stringi& name, as_value* val);
	bool get_function_ctor(as_value* val) const;

	weak_ptr<as_object> m_this_ptr;
	smart_ptr<as_object> m_proto;
	weak_ptr<player> m_player;
	int m_alive_stamp;
};

// For objects that hold values in fields of their own (their reachable_objects
// and clear_own_refs): the objects a value keeps alive; dropping v's hold on
// target, else adding what v holds to the walk.
void value_objects(const as_value& v, array<as_object*>* out);
void clear_value_ref(as_value& v, as_object* target, array<as_object*>* work);

// The Object method table's natives.
void as_object_addproperty(const fn_call& fn);
void as_object_registerclass(const fn_call& fn);
void as_object_hasownproperty(const fn_call& fn);
void as_object_watch(const fn_call& fn);
void as_object_unwatch(const fn_call& fn);
void as_object_add_event_listener(const fn_call& fn);
void as_object_dump(const fn_call& fn);
// The global Object constructor: a new plain object of the call's player.
void as_global_object_ctor(const fn_call& fn);

} // namespace flash
