/*
 * Fills the shared table of ConfigDataTemplate<SoundTemplate> from the compiled-in rows. It is
 * rebuilt when the language name differs from the one last loaded; otherwise a call on a loaded
 * table returns at once.
 */
#include "audio/SoundTemplate.h"

#include "audio/ConfigDataTemplate.h"
#include "audio/ConfigLanguageSetting.h"
#include "audio/SoundTable.h"

void SoundTemplate::InitData() {
    using Table = ConfigDataTemplate<SoundTemplate>;
    const std::string name = ConfigLanguageSetting::instance()->getCurLanguageName();
    if (name != Table::lastLoadLanguage) Table::isInstance = false;
    if (Table::isInstance) return;

    // Emptied first, since try_emplace would keep the old row of any key already present.
    Table::mapdata.clear();
    Table::lastLoadLanguage = ConfigLanguageSetting::instance()->getCurLanguageName();
    Table::isInstance = true;

    for (const SoundTableRow& r : soundTableRows()) {
        auto row = std::make_unique<SoundTemplate>();
        row->key = r.key;
        row->files = r.files;
        row->loop = r.loop;
        row->volume = r.volume;
        row->playMode = r.playMode;
        row->duration = r.duration;
        row->delay = r.delay;
        row->blockers = r.blockers;
        // The first row of a key wins.
        Table::mapdata.try_emplace(row->key, std::move(row));
    }
}
