#pragma once

// Qt names a combo box on Linux by its current value alone ("COM2", "-"), whatever name it was
// given: from here on every combo box of the program is named as set (its value stays its
// value), and its pop-up list after it. Idempotent.
void NameComboBoxesAsSet();
