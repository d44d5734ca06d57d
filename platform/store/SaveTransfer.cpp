// The save as a file: in the browser a download and the file picker (the page's DOM), on the
// desktop nothing.
#include "platform/store/SaveTransfer.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/core/World.h"
#include "platform/store/SaveFile.h"
#include "platform/store/Store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace horde {

namespace {

// The picked file's outcome, handed over by the page between frames.
enum class Picked { None, File, TooLarge, Unreadable };
Picked picked = Picked::None;
constexpr const char* kPickedPath = "/tmp/horde-picked-save.json";

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void horde_save_file_picked(int outcome) {
    picked = outcome == 0 ? Picked::File : outcome == 1 ? Picked::TooLarge : Picked::Unreadable;
}

// The imported values once more, after the last frame, then the page's restart.
static std::string importedText;
static Store* importedInto = nullptr;
extern "C" EMSCRIPTEN_KEEPALIVE void horde_save_import_final() {
    Store* store = std::exchange(importedInto, nullptr);
    if (!store) return;
    savefile::Imported r = savefile::importText(*store, importedText);
    store->flush();
    EM_ASM(
        {
            if (Module.hordeSaveImported) Module.hordeSaveImported(UTF8ToString($0));
        },
        r.message.c_str());
}

bool SaveTransfer::offered() { return true; }
#else
bool SaveTransfer::offered() { return false; }
#endif

void SaveTransfer::say(std::string text) {
    message_ = std::move(text);
    ++said_;
    std::cout << "horde: " << message_ << std::endl;
}

void SaveTransfer::exportSave() {
    if (!offered()) return;
    const std::string text = savefile::exportText(world().store());
#ifdef __EMSCRIPTEN__
    // The bytes go in as a pointer and a length, never as script text.
    EM_ASM(
        {
            var blob = new Blob([HEAPU8.slice($0, $0 + $1)], {
                type:
                    "application/json"
            });
            var a = document.createElement("a");
            a.href = URL.createObjectURL(blob);
            a.download = "horde-save.json";
            document.body.appendChild(a);
            a.click();
            setTimeout(
                function() {
                    URL.revokeObjectURL(a.href);
                    a.remove();
                },
                10000);
        },
        text.data(), int(text.size()));
#endif
    say("Save exported as horde-save.json.");
}

void SaveTransfer::importSave() {
    if (!offered()) return;
    picked = Picked::None;
#ifdef __EMSCRIPTEN__
    // The page reads the file the player picks into the file system, then says how it went.
    EM_ASM(
        {
            var input = document.createElement("input");
            input.type = "file";
            input.accept = ".json,application/json";
            input.onchange = function() {
                var f = input.files && input.files[0];
                if (!f) return;
                if (f.size > $0) {
                    _horde_save_file_picked(1);
                    return;
                }
                f.arrayBuffer()
                    .then(function(buf) {
                        FS.writeFile(UTF8ToString($1), new Uint8Array(buf));
                        _horde_save_file_picked(0);
                    })
                    .catch(function() { _horde_save_file_picked(2); });
            };
            input.click();
        },
        int(savefile::kMaxBytes), kPickedPath);
#endif
}

void SaveTransfer::deliverInput() {
    const Picked p = std::exchange(picked, Picked::None);
    if (p == Picked::None) return;
    if (p == Picked::TooLarge) {
        say("This file is not a Horde save (over 1 MiB): nothing was changed.");
        return;
    }
    std::ifstream in(kPickedPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool read = in.good() || in.eof();
    std::remove(kPickedPath);
    if (p == Picked::Unreadable || !read) {
        say("The file could not be read: nothing was changed.");
        return;
    }
    savefile::Imported r = savefile::importText(world().store(), text);
    say(r.message);
    if (!r.ok) return;
    world().store().flush();
#ifdef __EMSCRIPTEN__
    // Every part of the game must read the new values from the start, and nothing the running
    // game still holds (the wallet's coins, say) may write over them: the frames stop here, the
    // values are written once more after this frame, and the page copies the save folder out
    // and starts again (tools/web/page/boot.js).
    emscripten_pause_main_loop();
    importedText = std::move(text);
    importedInto = &world().store();
    EM_ASM({
        setTimeout(
            function() { _horde_save_import_final(); }, 0);
    });
#endif
}

}  // namespace horde
