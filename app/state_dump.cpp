/*
 * Turns the world into one JSON object and appends it to a file as one line. dumpWorld gathers the
 * frame, the globals, the instances and the platform's journal; globals and instances describe
 * themselves to a field sink that stores what it is told as JSON keys. A dump normally empties the
 * log and journal it reads, so an entry lands in one dump, while a look with `take` off leaves
 * them for the next. StateDump owns the stream: open() must succeed before write(), and the first
 * failed write ends its output for good.
 */
#include "app/state_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/fields.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/platform.h"
#include "shell/globals.h"

namespace {

using Json = nlohmann::ordered_json;

// No reference becomes null, so it stays distinct from an id of 0.
Json refJson(std::optional<std::uint64_t> id) { return id ? Json(*id) : Json(nullptr); }

// Writes straight into the object it is given, which must outlive the sink. A name described twice
// keeps its first place and takes the last value.
class JsonFields : public engine::FieldSink {
public:
    explicit JsonFields(Json& out) : out_(out) {}
    // A NaN or an infinity has no JSON form and comes out as null in the dumped text.
    void number(const std::string& name, double value) override { out_[name] = value; }
    void text(const std::string& name, const std::string& value) override { out_[name] = value; }
    void colour(const std::string& name, engine::Colour value) override {
        out_[name] = value.str();
    }
    void ref(const std::string& name, std::optional<std::uint64_t> id) override {
        out_[name] = refJson(id);
    }
    void numbers(const std::string& name, const std::vector<double>& values) override {
        out_[name] = values;
    }
    void refs(const std::string& name,
              const std::vector<std::optional<std::uint64_t>>& ids) override {
        // Starts as an array so that an empty list is written as [] and not as null.
        Json list = Json::array();
        for (const auto& id : ids) list.push_back(refJson(id));
        out_[name] = list;
    }
    void texts(const std::string& name, const std::vector<std::string>& values) override {
        out_[name] = values;
    }
    void colourTable(const std::string& name,
                     const std::vector<std::vector<engine::Colour>>& rows) override {
        Json table = Json::array();
        for (const auto& row : rows) {
            Json shades = Json::array();
            for (const auto& c : row) shades.push_back(c.str());
            table.push_back(shades);
        }
        out_[name] = table;
    }

private:
    Json& out_;
};

Json instanceJson(const engine::Instance& it) {
    Json j;
    j["id"] = it.id();
    j["kind"] = std::string(it.kind());
    j["persistent"] = it.persistent;
    j["active"] = it.active;
    j["x"] = it.x;
    j["y"] = it.y;
    j["depth"] = it.depth;
    j["visible"] = it.visible;
    j["sprite"] = it.sprite ? Json(it.sprite->name()) : Json(nullptr);
    j["image_index"] = it.frameIndex();
    j["image_xscale"] = it.image_xscale;
    j["image_yscale"] = it.image_yscale;
    j["image_angle"] = it.image_angle;
    j["image_alpha"] = it.image_alpha;
    j["image_blend"] = it.image_blend.str();
    j["alarm"] = it.alarm;
    // Read only after bbox() has returned true; an instance without a box gets null.
    engine::Rect box;
    j["bbox"] =
        it.bbox(box) ? Json::array({box.left, box.top, box.right, box.bottom}) : Json(nullptr);
    // Kept in an object of their own, so a described field called "x" or "depth" cannot overwrite
    // the common keys above.
    Json fields = Json::object();
    JsonFields sink(fields);
    it.describe(sink);
    j["fields"] = fields;
    return j;
}

Json takeList(std::vector<std::string>& list) {
    Json out = list;
    list.clear();
    return out;
}

Json takeList(std::vector<engine::Record>& list) {
    Json out = Json::array();
    for (const engine::Record& record : list) {
        Json entry = Json::object();
        for (const auto& field : record.fields) {
            const std::string& key = field.first;
            // Stores the value the variant holds with its own JSON type; a key repeated within a
            // record keeps the last value.
            std::visit([&entry, &key](const auto& v) { entry[key] = v; }, field.second);
        }
        out.push_back(entry);
    }
    list.clear();
    return out;
}

// A journal list as JSON, emptied when taken.
template <class T>
Json listOf(std::vector<T>& list, bool take) {
    // takeList empties what it is given, so a mere look hands it a copy and the journal keeps its
    // entries.
    if (!take) {
        std::vector<T> copy = list;
        return takeList(copy);
    }
    return takeList(list);
}

}  // namespace

Json dumpWorld(engine::World& world, bool take) {
    Json j;
    j["frame"] = world.frame();
    // A negative index means there is no current room; room() is not called then.
    j["room"] = world.roomIndex() >= 0 ? world.room().name : "";
    Json g = Json::object();
    JsonFields sink(g);
    globals(world).describe(sink);
    j["globals"] = g;
    Json instances = Json::array();
    for (const engine::Instance* it : world.instances()) instances.push_back(instanceJson(*it));
    j["instances"] = instances;
    j["log"] = take ? world.log().take() : world.log().recent();
    engine::Platform& platform = world.platform();
    engine::Journal& journal = platform.journal();
    Json p;
    p["sounds_playing"] = platform.audio().playing();
    // The run loop switches the device's text input to this after every frame.
    p["text_input"] = world.wantsText();
    p["opened"] = listOf(journal.opened, take);
    p["handed"] = listOf(journal.handed, take);
    p["shares"] = listOf(journal.shares, take);
    p["dialogs"] = listOf(journal.dialogs, take);
    p["ads_calls"] = listOf(journal.adsCalls, take);
    p["requests"] = listOf(journal.requests, take);
    p["files_written"] = listOf(journal.filesWritten, take);
    p["notices"] = listOf(journal.notices, take);
    const std::string* question = platform.dialogs().showing();
    p["question"] = question ? Json(*question) : Json(nullptr);
    j["platform"] = p;
    return j;
}

bool StateDump::open(const std::string& path, std::string& why) {
    path_ = path;
    // Cleared first so that an old error is not reported as the reason; if the open leaves it at
    // 0, the fixed text is used.
    errno = 0;
    out_.open(path, std::ios::out | std::ios::trunc);
    if (out_.is_open()) return true;
    why = errno ? std::strerror(errno) : "cannot be opened";
    return false;
}

void StateDump::write(engine::World& world) {
    // Built before the failed_ test, so the log and journal are still emptied after a failure and
    // do not pile up. The -1 keeps the JSON free of line breaks, and the replace handler stops a
    // bad UTF-8 byte from throwing.
    const std::string line =
        dumpWorld(world).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (failed_) return;
    errno = 0;
    out_ << line << '\n';
    // Without the flush a full disk might show only some frames later, when the buffer spills.
    out_.flush();
    if (!out_) {
        // Saved before fprintf, which may change errno itself.
        const int code = errno;
        failed_ = true;
        std::fprintf(stderr, "petals: cannot write the dump file %s: %s\n", path_.c_str(),
                     code ? std::strerror(code) : "write failed");
    }
}
