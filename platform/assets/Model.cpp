// Model loading through tinygltf, and pose sampling and skinning on the loaded data.
#include "platform/assets/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/assets/MeshSet.h"
#include "platform/assets/internal/GltfRead.h"

namespace horde {

// Loads a skinned figure from a glTF file and turns its clips into the matrices that deform it.
// The loader mirrors the data into the game's frame and checks counts and key order, which the
// sampling code then relies on. A pose starts in restPose or sampleClip, may be changed by
// overlayClip and blendPoses, and ends in skinMatrices, which chains it down the skeleton. That
// chain needs parents stored before their children, and the loader refuses files that break this.
// AssetLibrary puts a cache by name in front of the model and mesh set loaders, with one mutex for
// both.
const ModelClip* Model::clip(std::string_view name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Returns the first of equal names, as a pointer into the model's own vector, so it holds only as
// long as the model does.
const ModelPart* Model::part(std::string_view name) const {
    for (const ModelPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// The index found also addresses poses and skin matrices, since both are laid out in the order of
// joints.
int Model::joint(std::string_view name) const {
    for (size_t j = 0; j < joints.size(); ++j)
        if (joints[j].name == name) return int(j);
    return -1;
}

// Counts the figure's own primitives only; the coarser levels and the separate parts are not
// included.
int Model::triangles() const {
    size_t n = 0;
    for (const ModelPrimitive& p : primitives) n += p.indices.size() / 3;
    return static_cast<int>(n);
}

namespace {

// glTF is right-handed, the game left-handed: x is mirrored on the way in. Triangles keep the
// file's order, which after the mirror is the renderer's winding.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps a turn about x and reverses turns about y and z, so only those two components
// change sign.
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

Color colorOf(const std::vector<double>& f) {
    // Anything but four numbers counts as no factor and gives white.
    if (f.size() != 4) return Color::white();
    return {float(f[0]), float(f[1]), float(f[2]), float(f[3])};
}

// Column-major 4x4 helpers.
struct M4 {
    float m[16];
};
// The product applies b first and then a. Element (row, c) sits at c * 4 + row, so the inner loop
// walks a row of a against a column of b.
M4 mul(const M4& a, const M4& b) {
    M4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}
// Builds scale, then rotation, then translation. The first three columns are the rotated axes,
// each multiplied by its own scale below; the translation lies in elements 12 to 14. Expects a
// unit quaternion, as the formula does not normalise.
M4 trs(const JointPose& p) {
    const Quat q = p.rotation;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    M4 r{{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0, 2 * (x * y - z * w),
          1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0, 2 * (x * z + y * w), 2 * (y * z - x * w),
          1 - 2 * (x * x + y * y), 0, p.translation.x, p.translation.y, p.translation.z, 1}};
    for (int k = 0; k < 3; ++k)
        r.m[k] *= p.scale.x, r.m[4 + k] *= p.scale.y, r.m[8 + k] *= p.scale.z;
    return r;
}

Quat nlerp(Quat a, Quat b, float t) {
    // q and -q are the same rotation, so flipping b on a negative dot product makes the blend take
    // the shorter way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Blending linearly shortens the quaternion, so it is brought back to length 1; a length near
    // zero gives identity instead of a division by almost nothing.
    return n > 1e-8f ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : Quat::identity();
}

std::shared_ptr<const Model> fail(std::string& error, const std::string& path,
                                  const std::string& why) {
    error = path + ": " + why;
    return nullptr;
}

}  // namespace

std::shared_ptr<const Model> loadModel(const std::string& path, std::string& error) {
    tinygltf::Model g;
    std::string why;
    if (!gltf::open(path, g, why, false)) return fail(error, path, why);

    // The first node with a skinned mesh is the figure.
    const tinygltf::Node* figure = nullptr;
    for (const tinygltf::Node& n : g.nodes)
        if (n.mesh >= 0 && n.mesh < int(g.meshes.size()) && n.skin >= 0 &&
            n.skin < int(g.skins.size())) {
            figure = &n;
            break;
        }
    if (!figure) return fail(error, path, "no skinned mesh");
    const tinygltf::Skin& skin = g.skins[figure->skin];
    // With at most 255 joints the highest joint index is 254, which fits the uint8_t that the
    // primitives store.
    if (skin.joints.empty() || skin.joints.size() > 255)
        return fail(error, path, "bad skeleton size");

    auto model = std::make_shared<Model>();
    // Leads from a node index to its joint index, -1 for nodes outside the skeleton. The hierarchy
    // and the animation channels refer to nodes and are translated through it.
    std::vector<int> jointOfNode(g.nodes.size(), -1);
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const int n = skin.joints[j];
        if (n < 0 || n >= int(g.nodes.size())) return fail(error, path, "joint outside the nodes");
        jointOfNode[n] = int(j);
    }
    std::vector<float> ibm;
    if (skin.inverseBindMatrices >= 0 && (!gltf::readFloats(g, skin.inverseBindMatrices, 16, ibm) ||
                                          ibm.size() < skin.joints.size() * 16))
        return fail(error, path, "bad inverse bind matrices");
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const tinygltf::Node& n = g.nodes[skin.joints[j]];
        ModelJoint mj;
        mj.name = n.name;
        if (n.translation.size() == 3)
            mj.translation = mirror(
                Vec3{float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
        if (n.rotation.size() == 4)
            mj.rotation = mirror(Quat{float(n.rotation[0]), float(n.rotation[1]),
                                      float(n.rotation[2]), float(n.rotation[3])});
        if (n.scale.size() == 3)
            mj.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
        for (int k = 0; k < 16; ++k) {
            // Without matrices in the file the identity is used: k % 5 is 0 at 0, 5, 10 and 15,
            // which is the diagonal.
            float v = ibm.empty() ? (k % 5 == 0 ? 1.0f : 0.0f) : ibm[j * 16 + k];
            const int row = k % 4, col = k / 4;
            // An entry changes sign when exactly one of its row and column is x: the x translation
            // at k = 12 (row 0, column 3) flips, while k = 0 would flip twice and stays.
            if ((row == 0) != (col == 0)) v = -v;  // S M S with S mirroring x
            mj.inverseBind[k] = v;
        }
        model->joints.push_back(mj);
    }
    // Parents: a joint's parent is the nearest joint among the node's ancestors.
    for (size_t n = 0; n < g.nodes.size(); ++n)
        for (int c : g.nodes[n].children) {
            if (c < 0 || c >= int(g.nodes.size()))
                return fail(error, path, "child outside the nodes");
            if (jointOfNode[c] >= 0 && jointOfNode[n] >= 0)
                model->joints[jointOfNode[c]].parent = jointOfNode[n];
        }
    // skinMatrices makes one pass in joint order and reads the parent's finished matrix, so a
    // parent must have the lower index. A joint that is its own parent is refused here too.
    for (size_t j = 0; j < model->joints.size(); ++j)
        if (model->joints[j].parent >= int(j))
            return fail(error, path, "joints must come after their parents");

    for (const tinygltf::Material& m : g.materials) {
        ModelMaterial mm;
        mm.name = m.name;
        mm.base = colorOf(m.pbrMetallicRoughness.baseColorFactor);
        if (m.extras.IsObject() && m.extras.Has("tint") && m.extras.Get("tint").IsString()) {
            const std::string t = m.extras.Get("tint").Get<std::string>();
            mm.tint = t == "skin"      ? ModelTint::Skin
                      : t == "clothes" ? ModelTint::Clothes
                                       : ModelTint::None;
        }
        model->materials.push_back(mm);
    }
    // Guarantees that index 0 exists, since primitives without a valid material fall back to it.
    if (model->materials.empty()) model->materials.push_back({});

    // Reads a mesh's triangle primitives; false (with `error` set) on a fault.
    auto readMesh = [&](int meshIndex, std::vector<ModelPrimitive>& out) -> bool {
        std::string why;
        for (const tinygltf::Primitive& p : g.meshes[meshIndex].primitives) {
            if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
            ModelPrimitive mp;
            auto attr = [&](const char* name) {
                auto it = p.attributes.find(name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            // Joint and vertex indices are read as floats and turned into integers only after
            // their range has been checked.
            std::vector<float> joints, idx;
            if (!gltf::readFloats(g, attr("POSITION"), 3, mp.positions) ||
                !gltf::readFloats(g, attr("NORMAL"), 3, mp.normals) ||
                !gltf::readFloats(g, attr("JOINTS_0"), 4, joints) ||
                !gltf::readFloats(g, attr("WEIGHTS_0"), 4, mp.weights) ||
                !gltf::readFloats(g, p.indices, 1, idx)) {
                // Called only to set the message; its null result is dropped and the lambda
                // reports the fault by returning false.
                fail(error, path,
                     "a primitive lacks positions, normals, joints, weights or indices");
                return false;
            }
            const size_t nv = mp.positions.size() / 3;
            // For 100 vertices this asks for 300 normal numbers, 400 joint indices and 400
            // weights, four influences a vertex, and an index count that makes whole triangles.
            if (mp.normals.size() != nv * 3 || joints.size() != nv * 4 ||
                mp.weights.size() != nv * 4 || idx.size() % 3) {
                fail(error, path, "attribute counts differ");
                return false;
            }
            for (size_t i = 0; i < nv; ++i)
                mp.positions[i * 3] = -mp.positions[i * 3], mp.normals[i * 3] = -mp.normals[i * 3];
            for (float j : joints) {
                if (j < 0 || j >= float(model->joints.size())) {
                    fail(error, path, "joint index out of range");
                    return false;
                }
                mp.joints.push_back(uint8_t(j));
            }
            for (float i : idx) {
                if (i < 0 || i >= float(nv)) {
                    fail(error, path, "vertex index out of range");
                    return false;
                }
                mp.indices.push_back(uint32_t(i));
            }
            mp.material =
                p.material >= 0 && p.material < int(model->materials.size()) ? p.material : 0;
            out.push_back(std::move(mp));
        }
        return true;
    };
    if (!readMesh(figure->mesh, model->primitives)) return nullptr;
    // Other nodes on the same skin use the figure's joint numbering, so the same skin matrices fit
    // them. Levels are stored in node order; nothing here sorts them by detail.
    for (const tinygltf::Node& n : g.nodes)
        if (&n != figure && n.skin == figure->skin && n.mesh >= 0 &&
            n.mesh < int(g.meshes.size())) {
            std::vector<ModelPrimitive> lod;
            if (!readMesh(n.mesh, lod)) return nullptr;
            if (lod.empty()) continue;
            // A node whose extras name a part is a piece shown on its own, not a coarser level.
            if (n.extras.IsObject() && n.extras.Has("part") && n.extras.Get("part").IsString())
                model->parts.push_back({n.extras.Get("part").Get<std::string>(), std::move(lod)});
            else
                model->coarser.push_back(std::move(lod));
        }
    if (model->primitives.empty()) return fail(error, path, "no triangles");

    for (const tinygltf::Animation& a : g.animations) {
        ModelClip clip;
        clip.name = a.name;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            // Channels that move a node outside the skeleton or point at no valid sampler are
            // passed over, while bad keys on an accepted channel fail the whole load.
            if (c.target_node < 0 || c.target_node >= int(g.nodes.size()) ||
                jointOfNode[c.target_node] < 0 || c.sampler < 0 ||
                c.sampler >= int(a.samplers.size()))
                continue;
            ModelChannel ch;
            ch.joint = jointOfNode[c.target_node];
            int comps = 3;
            if (c.target_path == "translation")
                ch.path = ModelChannel::Path::Translation;
            else if (c.target_path == "rotation")
                ch.path = ModelChannel::Path::Rotation, comps = 4;
            else if (c.target_path == "scale")
                ch.path = ModelChannel::Path::Scale;
            else
                continue;
            const tinygltf::AnimationSampler& s = a.samplers[c.sampler];
            // Each key needs its full group of numbers, so 10 rotation keys take 40 and 10
            // translation keys 30. overlayClip indexes values by key and does not check again.
            if (!gltf::readFloats(g, s.input, 1, ch.times) ||
                !gltf::readFloats(g, s.output, comps, ch.values) ||
                ch.values.size() != ch.times.size() * comps)
                return fail(error, path, "clip '" + a.name + "' has bad keys");
            for (size_t k = 1; k < ch.times.size(); ++k)
                if (!(ch.times[k] > ch.times[k - 1]))
                    return fail(error, path, "clip '" + a.name + "' has key times out of order");
            // Keys get the same mirroring as the joints' rest values, otherwise a clip would play
            // in another frame than the skeleton. Scale is the same on both sides of the mirror.
            for (size_t k = 0; k < ch.times.size(); ++k) {
                float* v = &ch.values[k * comps];
                if (ch.path == ModelChannel::Path::Translation) v[0] = -v[0];
                if (ch.path == ModelChannel::Path::Rotation) v[1] = -v[1], v[2] = -v[2];
            }
            // The longest channel sets the duration; a channel that ends sooner holds its last key
            // until then.
            clip.duration = std::max(clip.duration, ch.times.back());
            clip.channels.push_back(std::move(ch));
        }
        model->clips.push_back(std::move(clip));
    }
    return model;
}

// Gives one local pose a joint, relative to its parent and in joint order, which is the layout the
// other pose functions work on.
void restPose(const Model& m, std::vector<JointPose>& out) {
    out.resize(m.joints.size());
    for (size_t j = 0; j < m.joints.size(); ++j)
        out[j] = {m.joints[j].translation, m.joints[j].rotation, m.joints[j].scale};
}

// Starting from the rest pose gives joints and paths without a channel a defined value, whatever
// out held before.
void sampleClip(const Model& m, const ModelClip& clip, float seconds, std::vector<JointPose>& out) {
    restPose(m, out);
    overlayClip(m, clip, seconds, out);
}

// Overwrites only the translation, rotation or scale that the clip has channels for and leaves the
// rest of out alone, so a clip for a few joints can be laid over another pose. out must already
// hold a pose: it is not resized, and joints beyond its end are skipped.
void overlayClip(const Model&, const ModelClip& clip, float seconds, std::vector<JointPose>& out) {
    for (const ModelChannel& c : clip.channels) {
        if (c.joint < 0 || c.joint >= int(out.size()) || c.times.empty()) continue;
        // Finds the first key later than seconds. With keys at 0, 0.5 and 1, a time of 0.75 gives
        // k1 = 2 and k0 = 1, so t is 0.5. Before the first key, or from the last one on, k0 and k1
        // meet on the same key, the span is 0 and that key is held. Time does not wrap here;
        // looping is up to the caller.
        const auto it = std::upper_bound(c.times.begin(), c.times.end(), seconds);
        size_t k1 = size_t(it - c.times.begin());
        size_t k0 = k1 == 0 ? 0 : k1 - 1;
        k1 = std::min(k1, c.times.size() - 1);
        const float span = c.times[k1] - c.times[k0];
        const float t = span > 0 ? std::clamp((seconds - c.times[k0]) / span, 0.0f, 1.0f) : 0.0f;
        JointPose& p = out[c.joint];
        if (c.path == ModelChannel::Path::Rotation) {
            const float* a = &c.values[k0 * 4];
            const float* b = &c.values[k1 * 4];
            p.rotation = nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, t);
        } else {
            const float* a = &c.values[k0 * 3];
            const float* b = &c.values[k1 * 3];
            Vec3 v{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
            (c.path == ModelChannel::Path::Translation ? p.translation : p.scale) = v;
        }
    }
}

// A w of 0 gives a and 1 gives b, with values outside clamped. The result is as long as the
// shorter pose. out may be the same vector as a or b, because each field is read before it is
// overwritten.
void blendPoses(const std::vector<JointPose>& a, const std::vector<JointPose>& b, float w,
                std::vector<JointPose>& out) {
    w = std::clamp(w, 0.0f, 1.0f);
    const size_t n = std::min(a.size(), b.size());
    out.resize(n);
    for (size_t j = 0; j < n; ++j) {
        out[j].translation = a[j].translation + (b[j].translation - a[j].translation) * w;
        out[j].scale = a[j].scale + (b[j].scale - a[j].scale) * w;
        out[j].rotation = nlerp(a[j].rotation, b[j].rotation, w);
    }
}

// Appends 16 floats a joint, column by column, without clearing out, so several figures can be
// gathered in one vector; a caller that wants just one must empty it first.
void skinMatrices(const Model& m, const std::vector<JointPose>& pose, std::vector<float>& out) {
    std::vector<M4> global(m.joints.size());
    for (size_t j = 0; j < m.joints.size(); ++j) {
        // A pose shorter than the skeleton is filled up with default poses, so the number of
        // matrices still matches the joints.
        const M4 local = trs(j < pose.size() ? pose[j] : JointPose{});
        const int p = m.joints[j].parent;
        global[j] = p >= 0 ? mul(global[p], local) : local;
        M4 ib;
        std::memcpy(ib.m, m.joints[j].inverseBind, sizeof ib.m);
        // The inverse bind matrix takes a vertex from the mesh's bind position into the joint's
        // space, and the global matrix takes it from there to the posed position. Swapping the
        // factors would break this.
        const M4 s = mul(global[j], ib);
        out.insert(out.end(), s.m, s.m + 16);
    }
}

AssetLibrary::AssetLibrary(std::string folder) : folder_(std::move(folder)) {}

// The lock is held through the load, so two threads asking for the same name load it once, and
// requests for other names wait meanwhile. A failed load is cached as null too: the message
// appears once and the file is not tried again by this library.
std::shared_ptr<const Model> AssetLibrary::model(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    std::string error;
    auto m =
        loadModel((std::filesystem::path(folder_) / (std::string(name) + ".glb")).string(), error);
    // The name is printed with an explicit length because a string_view need not end in a zero.
    if (!m)
        std::fprintf(stderr, "horde: asset '%.*s' not loaded (%s); drawing its stand-in\n",
                     int(name.size()), name.data(), error.c_str());
    cache_.emplace(std::string(name), m);
    return m;
}

// Works like model, with its own cache under the same mutex. fallback is only the text that ends
// the message, and since failures are cached just the first caller's text is printed.
std::shared_ptr<const MeshSet> AssetLibrary::meshSet(std::string_view name,
                                                     std::string_view fallback) {
    std::lock_guard lock(mutex_);
    auto it = sets_.find(name);
    if (it != sets_.end()) return it->second;
    std::string error;
    auto m = loadMeshSet((std::filesystem::path(folder_) / (std::string(name) + ".glb")).string(),
                         error);
    if (!m)
        std::fprintf(stderr, "horde: asset '%.*s' not loaded (%s); %.*s\n", int(name.size()),
                     name.data(), error.c_str(), int(fallback.size()), fallback.data());
    sets_.emplace(std::string(name), m);
    return m;
}

// Tries the environment variable first and takes it unchecked, an empty value counting as unset;
// then an assets folder beside the program; then the folder set at build time, or a path relative
// to the working directory.
std::string AssetLibrary::defaultFolder() {
    if (const char* env = std::getenv("HORDE_ASSETS"); env && *env) return env;
    std::error_code ec;
    // On Linux this link names the running program, so the result does not depend on the working
    // directory. The error_code forms do not throw on a failed lookup, so where the link cannot be
    // read the code moves on to the last choice.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "assets", ec))
        return (exe.parent_path() / "assets").string();
#ifdef HORDE_BUILD_ASSET_DIR
    // Programs of the build that do not sit beside the folder (tests, benchmarks).
    return HORDE_BUILD_ASSET_DIR;
#else
    return "assets";
#endif
}

}  // namespace horde
