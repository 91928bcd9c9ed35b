#include "pictures/bolt.h"

namespace pictures {

// 32 by 32, four of the sixteen standard colours: a yellow bolt from top right
// to bottom left, shaded olive on its lower right edge, outlined in black.
const platform::Picture& bolt() {
    static const platform::Picture bolt({"32 32 4 1",
                                         ". c None",
                                         "k c #000000",
                                         "y c #FFFF00",
                                         "o c #808000",
                                         "................................",
                                         "....................kkkkkkkkkk..",
                                         "...................kyyyyyyyok...",
                                         "..................kyyyyyyyok....",
                                         ".................kyyyyyyyok.....",
                                         "................kyyyyyyyok......",
                                         "...............kyyyyyyyok.......",
                                         "..............kyyyyyyyok........",
                                         ".............kyyyyyyyok.........",
                                         "............kyyyyyyyok..........",
                                         "...........kyyyyyyyok...........",
                                         "..........kyyyyyyyok............",
                                         ".........kyyyyyyyyyykkkkk.......",
                                         "........kyyyyyyyyyyyyyok........",
                                         ".......kyyyyyyyyyyyyyok.........",
                                         "......kyyyyyyyyyyyyyok..........",
                                         ".....kkkkkkkyyyyyyyok...........",
                                         "............kyyyyyok............",
                                         "...........kyyyyyok.............",
                                         "...........kyyyyok..............",
                                         "..........kyyyyok...............",
                                         "..........kyyyok................",
                                         "..........kyyok.................",
                                         ".........kyyok..................",
                                         ".........kyok...................",
                                         "........kyok....................",
                                         "........kok.....................",
                                         ".......kok......................",
                                         ".......kk.......................",
                                         ".......k........................",
                                         "......k.........................",
                                         "................................"});
    return bolt;
}

}  // namespace pictures
