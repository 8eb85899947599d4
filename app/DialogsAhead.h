#pragma once
// The table's dialogs drawn ahead, while the player looks at the table: each is built out of
// sight from its template (an inactive copy under the node dialogs open under, with its
// texts looked up but no dialog class, so it does and shows nothing), its pictures and texts
// are queued for the warm-up at the sizes the opened dialog draws them, and the copy is
// thrown away once they are made. The first opening of a dialog then makes (almost) nothing,
// where it used to make every texture in the frames of its pop-in.

#include "backends/sdl/SdlWarmUp.h"
#include "engine/Node.h"

#include <string>
#include <vector>

namespace corvella {

class Engine;

class DialogsAhead {
public:
    // The dialogs the table's buttons and the back key open, the likeliest first.
    static const std::vector<std::string>& TableDialogs();

    explicit DialogsAhead(std::vector<std::string> templates = TableDialogs());

    // One step of at most about budgetMs: works the queue (what it held before, then the
    // dialog in hand), else drops the dialog's copy and builds the next one's. A dialog's
    // copies are built only once the queue is empty, so it then holds their work alone.
    SdlTextureWork Step(Engine& engine, SdlWarmUpQueue& queue, SdlRenderer& renderer, double budgetMs);
    // Every dialog made, or none can be (no dialog manager on the table).
    bool Done() const { return done; }

private:
    bool BuildNext(Engine& engine, SdlWarmUpQueue& queue);
    bool CopyAlive(Engine& engine) const;
    void DropCopy(Engine& engine);

    std::vector<std::string> templates;
    size_t next = 0;
    bool done = false;
    NodeId copy = 0; // the out-of-sight holder of the dialog being made (its copies)
};

} // namespace corvella
