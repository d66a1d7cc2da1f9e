#pragma once
// NetConnection connects nowhere: connect(null) answers true, anything else
// false. NetStream cannot be made (its constructor logs and answers undefined).
#include "flash/as_object.h"

namespace flash
{

struct fn_call;

class as_netconnection : public as_object
{
public:
	static const int class_number = AS_NETCONNECTION;

	explicit as_netconnection(player* owner);
	bool is(int n) const override { return n == AS_NETCONNECTION || as_object::is(n); }
};

void as_global_netconnection_ctor(const fn_call& fn);
void as_global_netstream_ctor(const fn_call& fn);

} // namespace flash
