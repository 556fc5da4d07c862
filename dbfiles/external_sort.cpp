#include "dbfiles/external_sort.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"
#include "platform/parallel_parts.h"
#include "platform/run_time_error.h"
#include "platform/signals.h"

namespace DbFiles {

namespace {

constexpr std::size_t OutputBufferSize = std::size_t(1) << 20;
constexpr std::size_t ReadChunk = std::size_t(8) << 20;
constexpr std::size_t SmallSort = 16;

// One line of a run: the next eight bytes from the current depth (big endian,
// zero past the end of the line) and where the line lies in the arena.
struct SortEntry {
    std::uint64_t cache;
    std::uint32_t offset;
    std::uint32_t length;
};

std::uint64_t LoadCache(const std::uint8_t* line, std::size_t length, std::size_t depth) {
    if (length >= depth + 8) {
        std::uint64_t value;
        std::memcpy(&value, line + depth, 8);
        return __builtin_bswap64(value);
    }
    std::uint64_t value = 0;
    for (std::size_t i = depth; i < length; ++i) value |= std::uint64_t(line[i]) << (8 * (7 - (i - depth)));
    return value;
}

// Byte order of two lines from depth on; a line that is the start of the other is less.
int CompareFrom(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength,
                std::size_t depth) {
    std::size_t aRest = aLength > depth ? aLength - depth : 0;
    std::size_t bRest = bLength > depth ? bLength - depth : 0;
    std::size_t common = std::min(aRest, bRest);
    int result = common ? std::memcmp(a + depth, b + depth, common) : 0;
    if (result != 0) return result;
    return (aRest > bRest) - (aRest < bRest);
}

struct EntryLess {
    const std::uint8_t* base;
    std::size_t depth;
    bool operator()(const SortEntry& a, const SortEntry& b) const {
        if (a.cache != b.cache) return a.cache < b.cache;
        return CompareFrom(base + a.offset, a.length, base + b.offset, b.length, depth) < 0;
    }
};

// How many bytes from depth on the entries share with the first, in whole
// groups of eight (no more than the shortest of them holds): every entry,
// or only the middle and the last when sampled.
std::size_t SharedFrom(const std::uint8_t* base, const SortEntry* entries, std::size_t count, std::size_t depth,
                       bool sampled) {
    const std::uint8_t* first = base + entries[0].offset;
    std::size_t shared = entries[0].length - depth;
    auto share = [&](const SortEntry& entry) {
        const std::uint8_t* line = base + entry.offset;
        const std::size_t limit = std::min(shared, static_cast<std::size_t>(entry.length) - depth);
        std::size_t same = 0;
        for (std::uint64_t a, b; same + 8 <= limit; same += 8) {
            std::memcpy(&a, first + depth + same, 8);
            std::memcpy(&b, line + depth + same, 8);
            if (a != b) break;
        }
        shared = same;
    };
    if (sampled) {
        share(entries[count / 2]);
        share(entries[count - 1]);
        return shared;
    }
    for (std::size_t i = 1; i < count && shared >= 8; ++i) share(entries[i]);
    return shared < 8 ? 0 : shared;
}

int FloorLog2(std::size_t n) {
    int log = 0;
    while (n > 1) {
        n >>= 1;
        ++log;
    }
    return log;
}

// Multikey quicksort on cached eight-byte groups: entries in a call agree on
// their first depth bytes and hold the group at depth in their cache.
void MultikeySort(const std::uint8_t* base, SortEntry* entries, std::size_t count, std::size_t depth,
                  int budget) {
    while (count > SmallSort) {
        if (budget-- <= 0) {
            std::sort(entries, entries + count, EntryLess{base, depth});
            return;
        }
        std::uint64_t a = entries[0].cache, b = entries[count / 2].cache, c = entries[count - 1].cache;
        std::uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        std::size_t less = 0, index = 0, greater = count;
        while (index < greater) {
            std::uint64_t value = entries[index].cache;
            if (value < pivot) std::swap(entries[less++], entries[index++]);
            else if (value > pivot) std::swap(entries[index], entries[--greater]);
            else ++index;
        }
        MultikeySort(base, entries, less, depth, budget);
        MultikeySort(base, entries + greater, count - greater, depth, budget);

        // The equal group: lines that end within this group are starts of the
        // others and of each other, so they come first, shortest first.
        SortEntry* equal = entries + less;
        std::size_t equalCount = greater - less;
        std::size_t finished = 0;
        for (std::size_t i = 0; i < equalCount; ++i)
            if (equal[i].length <= depth + 8) std::swap(equal[finished++], equal[i]);
        if (finished > 1)
            std::sort(equal, equal + finished,
                      [](const SortEntry& x, const SortEntry& y) { return x.length < y.length; });
        entries = equal + finished;
        count = equalCount - finished;
        depth += 8;
        // Lines that agree much further (the same title many times over)
        // would take one partition pass for every eight bytes they share.
        // When the first, middle and last line share two more groups, the
        // depth skips over every whole group all the lines share.
        if (count > SmallSort && SharedFrom(base, entries, count, depth, true) >= 16)
            depth += SharedFrom(base, entries, count, depth, false) / 8 * 8;
        for (std::size_t i = 0; i < count; ++i)
            entries[i].cache = LoadCache(base + entries[i].offset, entries[i].length, depth);
        budget = 2 * FloorLog2(count) + 4;
    }
    EntryLess less{base, depth};
    for (std::size_t i = 1; i < count; ++i) {
        SortEntry moving = entries[i];
        std::size_t j = i;
        while (j > 0 && less(moving, entries[j - 1])) {
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = moving;
    }
}

void SortEntries(const std::uint8_t* base, SortEntry* entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        entries[i].cache = LoadCache(base + entries[i].offset, entries[i].length, 0);
    MultikeySort(base, entries, count, 0, 2 * FloorLog2(count) + 4);
}

// The entries of one run cut into parts, each sorted on a thread of its own
// (platform/parallel_parts.h); the run is written by merging the parts.
struct SortedParts {
    std::vector<SortEntry*> begin, end;
};

SortedParts SortInParts(const std::uint8_t* base, SortEntry* entries, std::size_t count, std::size_t perPart) {
    const std::size_t parts = Platform::PartsFor(count, perPart);
    SortedParts sorted;
    for (std::size_t part = 0; part < parts; ++part) {
        sorted.begin.push_back(entries + count * part / parts);
        sorted.end.push_back(entries + count * (part + 1) / parts);
    }
    Platform::RunInParts(parts, [&](std::size_t part) {
        SortEntries(base, sorted.begin[part], static_cast<std::size_t>(sorted.end[part] - sorted.begin[part]));
    });
    return sorted;
}

// Calls put(entry) for the entries of the sorted parts in order; of equal
// lines, the one of the lower part comes first.
template <typename Put>
void MergeParts(const std::uint8_t* base, const SortedParts& parts, Put put) {
    struct Head {
        SortEntry* next;
        SortEntry* end;
        std::uint64_t cache;  // the line's first eight bytes
    };
    std::vector<Head> heads;
    for (std::size_t part = 0; part < parts.begin.size(); ++part)
        if (parts.begin[part] < parts.end[part]) heads.push_back(Head{parts.begin[part], parts.end[part], 0});
    auto load = [base](Head& head) { head.cache = LoadCache(base + head.next->offset, head.next->length, 0); };
    for (Head& head : heads) load(head);
    auto less = [base](const Head& a, const Head& b) {
        if (a.cache != b.cache) return a.cache < b.cache;
        return CompareFrom(base + a.next->offset, a.next->length, base + b.next->offset, b.next->length, 0) < 0;
    };
    while (!heads.empty()) {
        std::size_t least = 0;
        for (std::size_t i = 1; i < heads.size(); ++i)
            if (less(heads[i], heads[least])) least = i;
        Head& head = heads[least];
        put(*head.next);
        if (++head.next == head.end) heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(least));
        else load(head);
    }
}

// The sorted parts merged into `into` (room for all their entries) on as
// many threads as there are parts: lines of the first part at even steps
// cut every part where its lines stop being less, and the lines between two
// cuts, of all parts, are merged on a thread of their own to their place.
// Equal lines are the same bytes, so where they are cut does not matter.
void MergePartsInto(const std::uint8_t* base, const SortedParts& parts, SortEntry* into) {
    const std::size_t count = parts.begin.size();
    auto lineLess = [base](const SortEntry& a, const SortEntry& b) {
        return CompareFrom(base + a.offset, a.length, base + b.offset, b.length, 0) < 0;
    };
    // cuts[range * (count) + part]: where the range starts in the part.
    std::vector<SortEntry*> cuts((count + 1) * count);
    const std::size_t firstLength = static_cast<std::size_t>(parts.end[0] - parts.begin[0]);
    for (std::size_t range = 0; range <= count; ++range)
        for (std::size_t part = 0; part < count; ++part) {
            SortEntry*& cut = cuts[range * count + part];
            if (range == 0) cut = parts.begin[part];
            else if (range == count) cut = parts.end[part];
            else cut = std::lower_bound(parts.begin[part], parts.end[part],
                                        parts.begin[0][firstLength * range / count], lineLess);
        }
    Platform::RunInParts(count, [&](std::size_t range) {
        SortedParts lines;
        std::size_t before = 0;
        for (std::size_t part = 0; part < count; ++part) {
            before += static_cast<std::size_t>(cuts[range * count + part] - parts.begin[part]);
            lines.begin.push_back(cuts[range * count + part]);
            lines.end.push_back(cuts[(range + 1) * count + part]);
        }
        SortEntry* out = into + before;
        MergeParts(base, lines, [&out](const SortEntry& entry) { *out++ = entry; });
    });
}

// Lines out through one large buffer into the file of a TempFile, which
// stays its owner. The output gets each line followed by CR LF. A run file
// gets each line front coded: the count of its first bytes that are the
// previous line's, the count of the bytes after them (both as base-128
// numbers, low seven bits first, the top bit set on all but the last byte)
// and those bytes. Sorted lines share long starts (the same title many
// times over), so a run file is a small part of its lines, and writing and
// reading it back costs that much less.
struct LineWriter {
    Platform::File* file = nullptr;
    std::unique_ptr<std::uint8_t[]> buffer;
    std::size_t used = 0;
    bool frontCoded = false;
    // The line put last, in a run file: a copy, or where it lies when the
    // lines stay in place until the writer is done (linesStay).
    bool linesStay = false;
    std::string previous;
    const std::uint8_t* previousLine = nullptr;
    std::size_t previousLength = 0;
};

LineWriter CreateLineWriter(Platform::TempFile& target, bool frontCoded) {
    LineWriter writer;
    writer.file = &target.file;
    writer.buffer.reset(new std::uint8_t[OutputBufferSize]);
    writer.frontCoded = frontCoded;
    return writer;
}

constexpr std::size_t CountRoom = 10;  // bytes of one base-128 count at most

std::uint8_t* PutCount(std::uint8_t* out, std::uint64_t count) {
    while (count >= 0x80) {
        *out++ = static_cast<std::uint8_t>(count | 0x80);
        count >>= 7;
    }
    *out++ = static_cast<std::uint8_t>(count);
    return out;
}

// How many first bytes two lines share.
std::size_t SharedStart(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength) {
    const std::size_t limit = std::min(aLength, bLength);
    std::size_t same = 0;
    for (std::uint64_t x, y; same + 8 <= limit; same += 8) {
        std::memcpy(&x, a + same, 8);
        std::memcpy(&y, b + same, 8);
        if (x != y) return same + static_cast<std::size_t>(__builtin_ctzll(x ^ y) / 8);
    }
    while (same < limit && a[same] == b[same]) ++same;
    return same;
}

void FlushLines(LineWriter& writer) {
    if (writer.used == 0) return;
    std::size_t used = writer.used;
    writer.used = 0;
    Platform::WriteAll(*writer.file, writer.buffer.get(), used);
}

void PutCodedLine(LineWriter& writer, const std::uint8_t* line, std::size_t length) {
    std::size_t shared;
    if (writer.linesStay) {
        shared = SharedStart(writer.previousLine, writer.previousLength, line, length);
        writer.previousLine = line;
        writer.previousLength = length;
    } else {
        shared = SharedStart(reinterpret_cast<const std::uint8_t*>(writer.previous.data()), writer.previous.size(),
                             line, length);
        writer.previous.resize(shared);
        writer.previous.append(reinterpret_cast<const char*>(line) + shared, length - shared);
    }
    const std::size_t rest = length - shared;
    if (writer.used + 2 * CountRoom + rest > OutputBufferSize) {
        FlushLines(writer);
        if (2 * CountRoom + rest > OutputBufferSize) {
            std::uint8_t counts[2 * CountRoom];
            std::uint8_t* end = PutCount(PutCount(counts, shared), rest);
            Platform::WriteAll(*writer.file, counts, static_cast<std::size_t>(end - counts));
            Platform::WriteAll(*writer.file, line + shared, rest);
            return;
        }
    }
    std::uint8_t* out = PutCount(PutCount(writer.buffer.get() + writer.used, shared), rest);
    std::memcpy(out, line + shared, rest);
    writer.used = static_cast<std::size_t>(out + rest - writer.buffer.get());
}

void PutLine(LineWriter& writer, const std::uint8_t* line, std::size_t length) {
    if (writer.frontCoded) {
        PutCodedLine(writer, line, length);
        return;
    }
    if (writer.used + length + 2 > OutputBufferSize) {
        FlushLines(writer);
        if (length + 2 > OutputBufferSize) {
            Platform::WriteAll(*writer.file, line, length);
            Platform::WriteAll(*writer.file, "\r\n", 2);
            return;
        }
    }
    std::uint8_t* out = writer.buffer.get() + writer.used;
    std::memcpy(out, line, length);
    out[length] = '\r';
    out[length + 1] = '\n';
    writer.used += length + 2;
}

void FinishLines(LineWriter& writer) {
    FlushLines(writer);
    Platform::CloseFile(*writer.file);
}

// The run files of one sort, beside the input in its directory. Each is a
// TempFile: what a failure or an interrupt leaves of them goes with their
// owners.
struct RunFile {
    std::string name;  // as this sort names it
    Platform::TempFile temp;
};

struct RunFiles {
    const Platform::Directory* directory = nullptr;
    std::string stem;
    int nextNumber = 1;
    std::vector<std::string> pending;  // written, not yet merged
    std::vector<RunFile> existing;     // every run file not yet removed
};

// A new run file, created empty.
Platform::TempFile& NewRun(RunFiles& runs, std::string& name) {
    std::string number = std::to_string(runs.nextNumber++);
    if (number.size() < 2) number = "0" + number;
    name = runs.stem + ".R" + number;
    runs.existing.push_back(RunFile{name, Platform::CreateTempFile(*runs.directory, name)});
    return runs.existing.back().temp;
}

void RemoveRun(RunFiles& runs, const std::string& name) {
    auto run = std::find_if(runs.existing.begin(), runs.existing.end(),
                            [&](const RunFile& file) { return file.name == name; });
    Platform::DiscardTempFile(run->temp);
    runs.existing.erase(run);
}

// The input of one run file during a merge.
struct MergeInput {
    Platform::File file;
    std::uint8_t* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    bool atEnd = false;
    const std::uint8_t* line = nullptr;
    std::size_t length = 0;
    std::uint64_t cache = 0;
    std::string current;  // the line read last, built from its front coding
};

// Reads a base-128 count at from, no further than end; false when it does
// not end there.
bool TakeCount(const std::uint8_t*& from, const std::uint8_t* end, std::uint64_t& count) {
    count = 0;
    for (int shift = 0; from < end && shift < 64; shift += 7) {
        const std::uint8_t byte = *from++;
        count |= std::uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

// Moves to the next line; false at the end of the run.
bool NextLine(MergeInput& input) {
    for (;;) {
        const std::uint8_t* begin = input.buffer + input.start;
        const std::uint8_t* end = input.buffer + input.end;
        const std::uint8_t* at = begin;
        std::uint64_t shared = 0, restLength = 0;
        if (TakeCount(at, end, shared) && TakeCount(at, end, restLength) && restLength <= static_cast<std::size_t>(end - at)) {
            if (shared > input.current.size()) throw Platform::RunTimeError(Platform::ErrorInternal);
            input.current.resize(shared);
            input.current.append(reinterpret_cast<const char*>(at), restLength);
            input.start += static_cast<std::size_t>(at + restLength - begin);
            input.line = reinterpret_cast<const std::uint8_t*>(input.current.data());
            input.length = input.current.size();
            input.cache = LoadCache(input.line, input.length, 0);
            return true;
        }
        if (input.atEnd) {
            if (input.start < input.end) throw Platform::RunTimeError(Platform::ErrorInternal);
            return false;
        }
        std::size_t rest = input.end - input.start;
        if (rest == input.capacity) throw Platform::RunTimeError(Platform::ErrorOutOfMemory);
        std::memmove(input.buffer, input.buffer + input.start, rest);
        input.start = 0;
        input.end = rest;
        std::size_t got = Platform::ReadSome(input.file, input.buffer + rest, input.capacity - rest);
        if (got == 0) input.atEnd = true;
        input.end += got;
    }
}

bool InputLess(const MergeInput& a, const MergeInput& b) {
    if (a.cache != b.cache) return a.cache < b.cache;
    // Equal caches: a line shorter than eight bytes is the start of the other.
    if (a.length < 8 || b.length < 8) return a.length < b.length;
    return CompareFrom(a.line, a.length, b.line, b.length, 8) < 0;
}

// Merges the named runs into the file that makeTarget creates once the runs
// are open (another run when intoRun, else the output); the arena holds the
// input buffers.
std::int64_t MergeRuns(const RunFiles& runs, const std::vector<std::string>& names,
                       const std::function<Platform::TempFile&()>& makeTarget, bool intoRun,
                       std::uint8_t* arena, std::size_t arenaSize) {
    std::vector<MergeInput> inputs(names.size());
    std::size_t share = arenaSize / names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        inputs[i].file = Platform::OpenFileIn(*runs.directory, names[i], Platform::OpenMode::Read);
        inputs[i].buffer = arena + i * share;
        inputs[i].capacity = share;
    }
    // A binary heap of the inputs that still have a line, smallest on top.
    std::vector<MergeInput*> heap;
    for (MergeInput& input : inputs)
        if (NextLine(input)) heap.push_back(&input);
    auto greater = [](const MergeInput* a, const MergeInput* b) { return InputLess(*b, *a); };
    std::make_heap(heap.begin(), heap.end(), greater);

    LineWriter writer = CreateLineWriter(makeTarget(), intoRun);
    std::int64_t lines = 0;
    while (!heap.empty()) {
        MergeInput* top = heap.front();
        PutLine(writer, top->line, top->length);
        if ((++lines & 0xFFFF) == 0) Platform::StopIfInterrupted();
        if (!NextLine(*top)) {
            std::pop_heap(heap.begin(), heap.end(), greater);
            heap.pop_back();
            continue;
        }
        // Sift the refreshed top down.
        std::size_t index = 0, size = heap.size();
        for (;;) {
            std::size_t child = 2 * index + 1;
            if (child >= size) break;
            if (child + 1 < size && InputLess(*heap[child + 1], *heap[child])) ++child;
            if (!InputLess(*heap[child], *heap[index])) break;
            std::swap(heap[child], heap[index]);
            index = child;
        }
    }
    FinishLines(writer);
    for (MergeInput& input : inputs) Platform::CloseFile(input.file);
    return lines;
}

std::string StemOf(std::string_view name) {
    std::string stem(name);
    std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    return stem;
}

// The output of one sort: created in its directory when its lines are
// written, owned by the caller's TempFile from then on.
struct Output {
    const Platform::Directory* directory = nullptr;
    std::string name;
    Platform::TempFile* temp = nullptr;
    Platform::TempFile& Create() const {
        *temp = Platform::CreateTempFile(*directory, name);
        return *temp;
    }
};

std::int64_t SortIntoOutput(const std::string& input, const Output& output, const SortLimits& limits,
                            RunFiles& runs) {
    const std::size_t arenaSize = std::max<std::size_t>(limits.memoryBudget, 1 << 16) & ~std::size_t(15);
    std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[arenaSize]);
    std::uint8_t* arena = memory.get();
    SortEntry* entriesEnd = reinterpret_cast<SortEntry*>(arena + arenaSize);

    Platform::File source = Platform::OpenFileIn(*runs.directory, input, Platform::OpenMode::Read);
    std::size_t dataEnd = 0;   // bytes of the input held in the arena
    std::size_t parsed = 0;    // start of the first line not yet taken
    std::size_t count = 0;     // lines taken into this run
    bool atEnd = false;
    std::int64_t total = 0;
    bool wroteOutput = false;
    // A run's entries in order, when merged on threads: an eighth of the
    // budget, made once (only the part a run uses is ever touched).
    const std::size_t inOrderRoom = arenaSize / 8 / sizeof(SortEntry);
    std::unique_ptr<SortEntry[]> inOrder;

    auto roomForEntry = [&] {
        return reinterpret_cast<std::uint8_t*>(entriesEnd - count - 1) >= arena + dataEnd;
    };
    auto takeLine = [&](std::size_t begin, std::size_t length) {
        if (length > 0 && arena[begin + length - 1] == '\r') --length;
        SortEntry& entry = *(entriesEnd - count - 1);
        entry.offset = static_cast<std::uint32_t>(begin);
        entry.length = static_cast<std::uint32_t>(length);
        ++count;
    };
    auto writeRun = [&](const std::function<Platform::TempFile&()>& makeTarget, bool intoRun) {
        SortedParts parts = SortInParts(arena, entriesEnd - count, count, limits.linesPerPart);
        Platform::StopIfInterrupted();
        const SortEntry* sorted = parts.begin[0];
        if (parts.begin.size() > 1 && count <= inOrderRoom) {
            // Merged on the threads into the second list of entries (lines
            // of a few bytes, too many for it, merge one by one).
            if (!inOrder) inOrder.reset(new SortEntry[inOrderRoom]);
            MergePartsInto(arena, parts, inOrder.get());
            sorted = inOrder.get();
        }
        LineWriter writer = CreateLineWriter(makeTarget(), intoRun);
        writer.linesStay = true;
        if (sorted != parts.begin[0] || parts.begin.size() == 1) {
            for (std::size_t i = 0; i < count; ++i) {
                if (i + 8 < count) {
                    const std::uint8_t* ahead = arena + sorted[i + 8].offset;
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                    __builtin_prefetch(ahead + 128);
                }
                PutLine(writer, arena + sorted[i].offset, sorted[i].length);
            }
        } else {
            MergeParts(arena, parts, [&](const SortEntry& entry) { PutLine(writer, arena + entry.offset, entry.length); });
        }
        FinishLines(writer);
        total += static_cast<std::int64_t>(count);
        count = 0;
    };
    auto spillRun = [&] {
        std::string name;
        writeRun([&]() -> Platform::TempFile& { return NewRun(runs, name); }, true);
        runs.pending.push_back(name);
        std::memmove(arena, arena + parsed, dataEnd - parsed);
        dataEnd -= parsed;
        parsed = 0;
    };

    for (;;) {
        bool full = false;
        while (parsed < dataEnd) {
            const void* newline = std::memchr(arena + parsed, '\n', dataEnd - parsed);
            if (!newline) break;
            if (!roomForEntry()) {
                full = true;
                break;
            }
            std::size_t stop = static_cast<std::size_t>(static_cast<const std::uint8_t*>(newline) - arena);
            takeLine(parsed, stop - parsed);
            parsed = stop + 1;
        }
        if (!full && atEnd) {
            if (parsed < dataEnd) {
                if (!roomForEntry()) {
                    spillRun();
                    continue;
                }
                takeLine(parsed, dataEnd - parsed);
                parsed = dataEnd;
            }
            break;
        }
        std::uint8_t* freeEnd = reinterpret_cast<std::uint8_t*>(entriesEnd - count);
        std::size_t room = static_cast<std::size_t>(freeEnd - (arena + dataEnd));
        if (full || room < sizeof(SortEntry) * 64) {
            if (count == 0) throw Platform::RunTimeError(Platform::ErrorOutOfMemory);  // one line larger than the budget
            spillRun();
            continue;
        }
        Platform::StopIfInterrupted();
        std::size_t got = Platform::ReadSome(source, arena + dataEnd, std::min(room - sizeof(SortEntry) * 32, ReadChunk));
        if (got == 0) atEnd = true;
        dataEnd += got;
    }
    Platform::CloseFile(source);

    if (runs.pending.empty()) {
        writeRun([&]() -> Platform::TempFile& { return output.Create(); }, false);
        wroteOutput = true;
    } else if (count > 0) {
        std::string name;
        writeRun([&]() -> Platform::TempFile& { return NewRun(runs, name); }, true);
        runs.pending.push_back(name);
    }
    if (wroteOutput) return total;

    // Merge, at most maxFanIn runs at a time, until one merge makes the output.
    const std::size_t fanIn = static_cast<std::size_t>(std::max(limits.maxFanIn, 2));
    while (runs.pending.size() > fanIn) {
        std::vector<std::string> group(runs.pending.begin(), runs.pending.begin() + fanIn);
        runs.pending.erase(runs.pending.begin(), runs.pending.begin() + fanIn);
        std::string merged;
        MergeRuns(runs, group, [&]() -> Platform::TempFile& { return NewRun(runs, merged); }, true, arena,
                  arenaSize);
        for (const std::string& name : group) RemoveRun(runs, name);
        runs.pending.push_back(merged);
    }
    std::int64_t merged =
        MergeRuns(runs, runs.pending, [&]() -> Platform::TempFile& { return output.Create(); }, false, arena,
                  arenaSize);
    if (merged != total) throw Platform::RunTimeError(Platform::ErrorInternal);
    std::vector<std::string> done = runs.pending;
    runs.pending.clear();
    for (const std::string& name : done) RemoveRun(runs, name);
    return total;
}

SortedFile SortBetween(const Platform::Directory& inputDirectory, std::string_view inputName,
                       const Platform::Directory& outputDirectory, std::string_view outputName,
                       const SortLimits& limits) {
    SortedFile sorted;
    RunFiles runs;
    runs.directory = &inputDirectory;
    runs.stem = StemOf(inputName);
    const Output output{&outputDirectory, std::string(outputName), &sorted.file};
    sorted.lines = SortIntoOutput(std::string(inputName), output, limits, runs);
    return sorted;
}

}  // namespace

SortedFile SortIntoTempFile(const Platform::Directory& directory, std::string_view inputName,
                            std::string_view outputName, const SortLimits& limits) {
    return SortBetween(directory, inputName, directory, outputName, limits);
}

std::int64_t SortTextFile(const Platform::Directory& directory, std::string_view inputName,
                          std::string_view outputName, const SortLimits& limits) {
    SortedFile sorted = SortBetween(directory, inputName, directory, outputName, limits);
    // The caller named the output: it is the caller's file now.
    Platform::ReleaseTempFile(sorted.file);
    return sorted.lines;
}

}  // namespace DbFiles
