// Naming a missing reference: the component that declares the handle, the field, the call.
#include "platform/core/ReferenceMisses.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace horde {

namespace {

// A strict world that misses the same few fields in every frame keeps each once (with a count);
// this bounds one that misses them on thousands of objects.
constexpr size_t kMaxRecorded = 1000;

// The component whose storage holds the handle at `where`: first the call's own, then any
// other (a handle reached through another component's field). Null for a handle that lives
// elsewhere: a local copy, a container, a static.
const Component* holderOf(World& w, const Component* c, const void* where) {
    if (!where) return nullptr;
    if (c && c->holdsField(where)) return c;
    for (GameObject* o : w.objects())
        for (auto& other : o->components())
            if (other->holdsField(where)) return other.get();
    return nullptr;
}

std::string describe(World& w, const Component* c, const MissingReference& e) {
    using Cause = MissingReference::Cause;
    if (e.cause() == Cause::Other || !e.type()) return e.what();
    const std::string type = readableTypeName(*e.type());
    if (e.cause() == Cause::NotFound) return "no " + type + " was found where one was needed";
    std::string subject;
    const char* field = e.field();
    if (!*field) {
        subject = e.cause() == Cause::EmptyTemplate ? "an unnamed template"
                                                    : "an unnamed " + type + " reference";
    } else if (std::strchr(field, ':')) {
        subject = field;  // a static, declared with its class
    } else if (const Component* holder = holderOf(w, c, e.where())) {
        subject = readableTypeName(typeid(*holder)) + "." + field;
    } else {
        subject = field;
    }
    switch (e.cause()) {
        case Cause::NotSet:
            return subject + " is not set";
        case Cause::Destroyed:
            return subject + " refers to a " + type + " that was destroyed";
        case Cause::EmptyTemplate:
            return subject + " is an empty template";
        default:
            return subject + " is missing";
    }
}

}  // namespace

std::string ReferenceMiss::text() const {
    std::string where =
        component.empty() ? call : component + " " + call + " on \"" + object + "\"";
    return reference + " (in " + where + ")";
}

void ReferenceMisses::met(World& w, const Component* c, std::string_view call,
                          const MissingReference& e) {
    if (e.byDesign()) return;
    std::string type = c ? readableTypeName(typeid(*c)) : std::string();
    const bool tell = told_.emplace(type, std::string(call)).second;
    if (!tell && !strict_) return;
    ReferenceMiss m;
    m.component = std::move(type);
    m.object = c ? c->gameObject().name : std::string();
    m.call = std::string(call);
    m.reference = describe(w, c, e);
    if (tell && !(strict_ && onMiss_))
        logError("missing reference: " + m.text() + "; the call ended there (later misses in " +
                 (m.component.empty() ? m.call : m.component + " " + m.call) + " are not shown)");
    if (!strict_) return;
    for (ReferenceMiss& r : recorded_)
        if (r.component == m.component && r.object == m.object && r.call == m.call &&
            r.reference == m.reference) {
            ++r.count;
            return;
        }
    if (recorded_.size() >= kMaxRecorded) return;
    recorded_.push_back(std::move(m));
    if (onMiss_) onMiss_(recorded_.back());
}

std::string readableTypeName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(
        abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && d ? d.get() : t.name();
    for (const std::string_view ns : {"horde::scenes::", "horde::", "(anonymous namespace)::"})
        for (size_t p; (p = name.find(ns)) != std::string::npos;) name.erase(p, ns.size());
    return name;
}

void reportMissingReference(World& w, const Component* c, std::string_view call,
                            const MissingReference& e) noexcept {
    try {
        w.referenceMisses().met(w, c, call, e);
    } catch (...) {
        // Reporting must never turn a miss into a fault of its own.
    }
}

}  // namespace horde
