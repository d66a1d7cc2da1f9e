#pragma once
// A small writer of ActionScript 3 byte-code blocks for tests: strings and
// QNames, one method per body, optional classes whose traits are slots or
// methods. Good input for edge cases; whole blocks made by haxe come from the
// build.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace flashtest
{

class AbcWriter
{
public:
	struct Trait
	{
		std::string name;
		uint8_t kind; // 0 slot, 1 method
		uint32_t method;
	};
	struct Class
	{
		std::string name;
		std::string super_name;
		uint32_t iinit;
		std::vector<Trait> traits;
	};
	struct Body
	{
		std::vector<uint8_t> code;
		uint32_t locals;
	};

	// Indices into the tables (entry 0 is implicit).
	uint32_t string(const std::string& s)
	{
		m_strings.push_back(s);
		return uint32_t(m_strings.size());
	}
	uint32_t name(const std::string& s)
	{
		m_names.push_back(string(s));
		return uint32_t(m_names.size());
	}
	uint32_t integer(int32_t v)
	{
		m_integers.push_back(v);
		return uint32_t(m_integers.size());
	}
	uint32_t number(double v)
	{
		m_doubles.push_back(v);
		return uint32_t(m_doubles.size());
	}
	uint32_t method(const std::vector<uint8_t>& code, uint32_t locals = 1)
	{
		m_bodies.push_back(Body{code, locals});
		return uint32_t(m_bodies.size() - 1);
	}
	void add_class(const Class& c) { m_classes.push_back(c); }

	std::vector<uint8_t> bytes()
	{
		std::vector<uint8_t> out;
		u16(out, 16);
		u16(out, 46);
		count(out, m_integers.size());
		for (int32_t v : m_integers)
			u30(out, uint32_t(v));
		count(out, 0);
		count(out, m_doubles.size());
		for (double d : m_doubles) {
			uint64_t bits;
			std::memcpy(&bits, &d, 8);
			for (int i = 0; i < 8; ++i)
				out.push_back(uint8_t(bits >> (8 * i)));
		}
		// Class names are added before the strings are written.
		std::vector<uint32_t> class_names;
		std::vector<uint32_t> super_names;
		std::vector<std::vector<uint32_t>> trait_names;
		for (const Class& c : m_classes) {
			class_names.push_back(name(c.name));
			super_names.push_back(c.super_name.empty() ? 0 : name(c.super_name));
			trait_names.emplace_back();
			for (const Trait& t : c.traits)
				trait_names.back().push_back(name(t.name));
		}
		count(out, m_strings.size());
		for (const std::string& s : m_strings) {
			u30(out, uint32_t(s.size()));
			out.insert(out.end(), s.begin(), s.end());
		}
		count(out, 0); // namespaces
		count(out, 0); // namespace sets
		count(out, m_names.size());
		for (uint32_t n : m_names) {
			out.push_back(0x07);
			u30(out, 0);
			u30(out, n);
		}
		u30(out, uint32_t(m_bodies.size()));
		for (size_t i = 0; i < m_bodies.size(); ++i) {
			u30(out, 0); // parameters
			u30(out, 0); // return type
			u30(out, 0); // name
			out.push_back(0);
		}
		u30(out, 0); // metadata
		u30(out, uint32_t(m_classes.size()));
		for (size_t i = 0; i < m_classes.size(); ++i) {
			u30(out, class_names[i]);
			u30(out, super_names[i]);
			out.push_back(0);
			u30(out, 0); // interfaces
			u30(out, m_classes[i].iinit);
			u30(out, uint32_t(m_classes[i].traits.size()));
			for (size_t k = 0; k < m_classes[i].traits.size(); ++k) {
				const Trait& t = m_classes[i].traits[k];
				u30(out, trait_names[i][k]);
				out.push_back(t.kind);
				u30(out, 0);
				if (t.kind == 0) {
					u30(out, 0); // type
					u30(out, 0); // no value
				} else
					u30(out, t.method);
			}
		}
		for (size_t i = 0; i < m_classes.size(); ++i) {
			u30(out, m_classes[i].iinit); // class initialiser
			u30(out, 0);
		}
		u30(out, 0); // scripts
		u30(out, uint32_t(m_bodies.size()));
		for (size_t i = 0; i < m_bodies.size(); ++i) {
			u30(out, uint32_t(i));
			u30(out, 8);
			u30(out, m_bodies[i].locals);
			u30(out, 0);
			u30(out, 8);
			u30(out, uint32_t(m_bodies[i].code.size()));
			out.insert(out.end(), m_bodies[i].code.begin(), m_bodies[i].code.end());
			u30(out, 0); // exceptions
			u30(out, 0); // traits
		}
		return out;
	}

	static void u16(std::vector<uint8_t>& out, uint32_t v)
	{
		out.push_back(uint8_t(v));
		out.push_back(uint8_t(v >> 8));
	}
	static void u30(std::vector<uint8_t>& out, uint32_t v)
	{
		do {
			uint8_t b = v & 0x7F;
			v >>= 7;
			if (v)
				b |= 0x80;
			out.push_back(b);
		} while (v);
	}

private:
	// A table count: its entries plus the implicit entry 0.
	static void count(std::vector<uint8_t>& out, size_t entries) { u30(out, entries ? uint32_t(entries + 1) : 0); }

	std::vector<int32_t> m_integers;
	std::vector<double> m_doubles;
	std::vector<std::string> m_strings;
	std::vector<uint32_t> m_names;
	std::vector<Body> m_bodies;
	std::vector<Class> m_classes;
};

} // namespace flashtest
