// Saves changed work where the program would otherwise ask whether to save it (autosave),
// so that every place that asks keeps to the same rule.
#pragma once

class UnaskedSaves {
public:
    enum class Outcome {
        Ask,    // the question is to be asked, as it always was
        Saved,  // saved without a question, its change flag cleared
        Failed, // the save failed and the user was told: keep the work where it is
    };

    // The edited note, or the changed tree, of the document.
    virtual Outcome saveNoteUnasked() = 0;
    virtual Outcome saveTreeUnasked() = 0;

protected:
    UnaskedSaves() = default;
    ~UnaskedSaves() = default;
    UnaskedSaves(const UnaskedSaves&) = default;
    UnaskedSaves& operator=(const UnaskedSaves&) = default;
};
