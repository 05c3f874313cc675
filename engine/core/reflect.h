/*
 * Turns a typed field into a name, an untyped pointer and a table of functions that know its type.
 * A visitor's Field() looks up the table for the field's type and passes all three to OnField(),
 * so code that copies, remaps or serializes needs no knowledge of component types. The tables are
 * assembled at compile time from type checks, and operations a type does not support stay null.
 * Copied handles still hold their old ids until remap is run on them.
 */
#pragma once
// Field registration. A component lists its data fields once in Reflect(); the same list
// serves cloning (Instantiate), handle remapping inside a cloned tree, and reading and
// writing templates as JSON.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

// Old id -> new id, for every object and component of a cloned tree.
using RemapTable = std::unordered_map<uint64_t, ObjectId>;

// Resolves handle references written in templates ({"node": i} or
// {"node": i, "component": "Type"}) to the objects being built.
class JsonRefResolver {
public:
    virtual ~JsonRefResolver() = default;
    // `ref` is the JSON object as written in the template; the returned id is stored in the handle
    // unchecked by ValueFromJson().
    virtual ObjectId Resolve(const nlohmann::json& ref) const = 0;
};

// Every function casts its void pointers back to the type the table was made for, so a table may
// only be used with fields of that exact type. Test `remap`, `toJson` and `fromJson` for null
// before calling them.
struct FieldType {
    void (*copy)(void* dst, const void* src);
    void (*remap)(void* field, const RemapTable& table);   // null for plain values
    void (*toJson)(const void* src, nlohmann::json& out);  // null when not serializable
    // Returns false when the JSON value has the wrong shape; the field is left unchanged.
    bool (*fromJson)(void* dst, const nlohmann::json& in, const JsonRefResolver* refs);
};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

namespace detail {

template <class T>
void RemapValue(T& value, const RemapTable& table) {
    if constexpr (IsHandle<T>::value) {
        auto it = table.find(value.Id().Packed());
        // An id missing from the table is kept, so a handle to something outside the cloned tree
        // still refers to the same object.
        if (it != table.end()) value.SetId(it->second);
    } else if constexpr (IsVector<T>::value) {
        for (auto& item : value)
            RemapValue(item, table);
    }
}

// Must accept the same types as RemapValue(), including nested vectors of handles; a type left out
// here gets no remap function and its copies keep the old ids.
template <class T>
constexpr bool NeedsRemap() {
    if constexpr (IsHandle<T>::value)
        return true;
    else if constexpr (IsVector<T>::value)
        return NeedsRemap<typename T::value_type>();
    else
        return false;
}

// Decides whether a type gets JSON functions at all. A new value type needs an entry here and its
// own ToJson() and FromJson(); without the entry it can still be copied, but not serialized.
template <class T>
constexpr bool IsJsonValue() {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                  IsHandle<T>::value || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                  std::is_same_v<T, Quat> || std::is_same_v<T, Color>)
        return true;
    else if constexpr (IsVector<T>::value)
        return IsJsonValue<typename T::value_type>();
    else
        return false;
}

// These overloads must stay above the templates that call them: argument-dependent lookup searches
// the namespaces of the arguments, not `detail`, so a later declaration would not be found.
void ToJson(const Vec2& v, nlohmann::json& j);
void ToJson(const Vec3& v, nlohmann::json& j);
void ToJson(const Quat& v, nlohmann::json& j);
void ToJson(const Color& v, nlohmann::json& j);
bool FromJson(Vec2& v, const nlohmann::json& j);
bool FromJson(Vec3& v, const nlohmann::json& j);
bool FromJson(Quat& v, const nlohmann::json& j);
bool FromJson(Color& v, const nlohmann::json& j);

template <class T>
void ValueToJson(const T& value, nlohmann::json& out) {
    if constexpr (IsHandle<T>::value) {
        out = nullptr;  // references are written by the template writer, not here
    } else if constexpr (IsVector<T>::value) {
        out = nlohmann::json::array();
        for (const auto& item : value) {
            nlohmann::json j;
            ValueToJson(item, j);
            out.push_back(std::move(j));
        }
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are stored as numbers, so renumbering the enumerators changes the meaning of
        // existing files.
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        out = value;
    } else {
        ToJson(value, out);
    }
}

template <class T>
bool ValueFromJson(T& value, const nlohmann::json& in, const JsonRefResolver* refs) {
    if constexpr (IsHandle<T>::value) {
        // Null clears the handle. ValueToJson() writes null for every handle, so a reference does
        // not survive a round trip through these two functions alone.
        if (in.is_null()) {
            value = T();
            return true;
        }
        // A reference can only be read with a resolver; without one, anything but null is refused.
        if (!refs || !in.is_object()) return false;
        value.SetId(refs->Resolve(in));
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) return false;
        // Built aside and moved in at the end, so a bad element halfway through leaves the old
        // contents in place.
        T result;
        for (const auto& item : in) {
            typename T::value_type v{};
            if (!ValueFromJson(v, item, refs)) return false;
            result.push_back(std::move(v));
        }
        value = std::move(result);
        // Must come before the integral branch, since bool is an integral type as well. Whole
        // numbers are accepted too: 0 is false and others such as 2 are true.
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (in.is_boolean())
            value = in.get<bool>();
        else if (in.is_number_integer())
            value = in.get<int>() != 0;
        else
            return false;
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        if (!in.is_number_integer()) return false;
        value = static_cast<T>(in.get<std::underlying_type_t<T>>());
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // Goes by how the number is written: 3 is accepted, while 3.0 parses as a floating-point
        // value and is refused.
        if (!in.is_number_integer()) return false;
        value = in.get<T>();
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Whole numbers are fine here, so 3 can be written for 3.0.
        if (!in.is_number()) return false;
        value = in.get<T>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) return false;
        value = in.get<std::string>();
        return true;
    } else {
        return FromJson(value, in);
    }
}

}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
    // One table per type, built on the first call and kept until the program ends, so pointers to
    // it, like those in FieldRef, stay valid.
    static const FieldType type = [] {
        FieldType t{};
        t.copy = [](void* dst, const void* src) {
            *static_cast<T*>(dst) = *static_cast<const T*>(src);
        };
        // Decided at compile time, so types without handles keep the null from `FieldType t{}`.
        if constexpr (detail::NeedsRemap<T>()) {
            t.remap = [](void* field, const RemapTable& table) {
                detail::RemapValue(*static_cast<T*>(field), table);
            };
        }
        if constexpr (detail::IsJsonValue<T>()) {
            t.toJson = [](const void* src, nlohmann::json& out) {
                detail::ValueToJson(*static_cast<const T*>(src), out);
            };
            t.fromJson = [](void* dst, const nlohmann::json& in, const JsonRefResolver* refs) {
                return detail::ValueFromJson(*static_cast<T*>(dst), in, refs);
            };
        }
        return t;
    }();
    return type;
}

// Receives the fields a component lists in Reflect().
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    template <class T>
    void Field(const char* name, T& value) {
        // The static type is lost here; from now on only the table knows what `&value` points to.
        OnField(name, &value, FieldTypeOf<T>());
    }
    virtual void OnField(const char* name, void* field, const FieldType& type) = 0;
};

// Owns nothing: `field` points into the visited instance and is valid only while that instance
// stays alive and in place.
struct FieldRef {
    const char* name;
    void* field;
    const FieldType* type;
};

// Collects the fields in order, for walking two instances side by side.
class FieldCollector : public FieldVisitor {
public:
    // Entries follow the order of the Field() calls, so two instances that list the same fields
    // can be paired by index.
    std::vector<FieldRef> fields;
    void OnField(const char* name, void* field, const FieldType& type) override {
        fields.push_back({name, field, &type});
    }
};

}  // namespace engine
