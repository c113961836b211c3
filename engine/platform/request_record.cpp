/*
 * Closes the journal's entry for a transfer: the finished record is built whole first, then takes
 * the place of the pending one with the same id, or goes to the end of the list.
 */
#include "engine/platform/request_record.h"

#include <utility>
#include <vector>

namespace engine {

void finishRequestRecord(Journal& journal, long long id, const std::string& kind,
                         const std::string& url, const char* outcome, long httpStatus,
                         std::size_t bytes, const std::string& error) {
    if (!journal.kept()) return;  // nothing reads it in this run
    // Naming the alternative outright builds it in place and leaves no conversion to choose.
    const auto number = [](double v) { return Record::Value(std::in_place_type<double>, v); };
    const auto text = [](std::string v) {
        return Record::Value(std::in_place_type<std::string>, std::move(v));
    };
    Record done;
    done.fields.reserve(7);
    done.fields.emplace_back("id", number(double(id)));
    done.fields.emplace_back("kind", text(kind));
    done.fields.emplace_back("url", text(url));
    done.fields.emplace_back("outcome", text(outcome));
    done.fields.emplace_back("http_status", number(double(httpStatus)));
    done.fields.emplace_back("bytes", number(double(bytes)));
    done.fields.emplace_back("error", text(error));
    JournalList<Record>& records = journal.requests;
    const Record::Value pending = std::string("pending");
    // Goes from the newest record back, so the latest pending match is the one replaced.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const Record::Value* state = it->find("outcome");
        const Record::Value* key = it->find("id");
        // Both fields must match, so a record already finished under this id stays as it is. The
        // id is compared as a double because it is stored as one.
        if (key && state && *key == Record::Value(double(id)) && *state == pending) {
            *it = std::move(done);
            return;
        }
    }
    // A dump has taken the record of the start: the end gets one of its own.
    records.push_back(std::move(done));
}

}  // namespace engine
