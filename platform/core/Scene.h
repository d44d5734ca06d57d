// Scene builders by name and index, and object templates as recipes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace horde {

class World;
class GameObject;

// A scene is a function that builds its objects in a world. The registry is built once at
// start-up (scenes/ registers the game's scenes) and read by every world that uses it.
class SceneRegistry {
public:
    using Builder = std::function<void(World&)>;
    struct Entry {
        std::string name;
        int index;
        Builder build;
    };
    // Adds a scene; returns its index (0, 1, ... in order of adding). A name added twice
    // replaces the earlier builder and keeps its index.
    int add(std::string name, Builder build);
    const Entry* find(std::string_view name) const;
    const Entry* at(int index) const;
    int size() const { return static_cast<int>(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// A template is a named recipe: it builds a fresh object tree in the world and returns its root,
// wiring the tree's own references. World::instantiate places the root and then delivers the
// creation calls to the whole tree. A default-constructed template is empty: instantiating it
// throws MissingReference.
//
// A component's template field is declared with its name, as a Ref is
// (`Template zombiesPrefab{"zombiesPrefab"};`), so that an empty one can be named; assigning a
// template keeps the field's name.
class Template {
public:
    using Recipe = std::function<GameObject&(World&)>;
    Template() = default;
    template <size_t N>
    explicit Template(const char (&field)[N]) : field_(field) {}
    Template(std::string name, Recipe recipe)
        : name_(std::move(name)), recipe_(std::move(recipe)) {}
    Template(const Template&) = default;
    Template& operator=(const Template& o) {
        name_ = o.name_;
        recipe_ = o.recipe_;
        if (!*field_) field_ = o.field_;
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(recipe_); }
    const std::string& name() const { return name_; }
    const Recipe& recipe() const { return recipe_; }
    const char* field() const { return field_; }

private:
    std::string name_;
    Recipe recipe_;
    const char* field_ = "";
};

}  // namespace horde
