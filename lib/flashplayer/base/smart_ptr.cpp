/*
 * Gives a counted object a weak proxy on first request and tells it when the object dies.
 */
#include "base/smart_ptr.h"

namespace flash
{

ref_counted::~ref_counted()
{
	if (m_weak_proxy) {
		m_weak_proxy->notify_object_died();
		m_weak_proxy->drop_ref();
	}
}

weak_proxy* ref_counted::get_weak_proxy() const
{
	if (!m_weak_proxy) {
		m_weak_proxy = new weak_proxy;
		m_weak_proxy->add_ref();
	}
	return m_weak_proxy;
}

} // namespace flash
