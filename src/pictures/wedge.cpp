#include "pictures/wedge.h"

namespace pictures {

// 32 by 32: a red wedge pointing right, outlined in dark red.
const platform::Picture& wedge() {
    static const platform::Picture wedge({"32 32 3 1",
                                          ". c None",
                                          "k c #800000",
                                          "r c #FF0000",
                                          "................................",
                                          "................................",
                                          "................................",
                                          "................................",
                                          "....kk..........................",
                                          "....kkkk........................",
                                          "....krrkkk......................",
                                          "....krrrrkkk....................",
                                          "....krrrrrrkkk..................",
                                          "....krrrrrrrrkkk................",
                                          "....krrrrrrrrrrkkk..............",
                                          "....krrrrrrrrrrrrkkk............",
                                          "....krrrrrrrrrrrrrrkkk..........",
                                          "....krrrrrrrrrrrrrrrrkkk........",
                                          "....krrrrrrrrrrrrrrrrrrkkk......",
                                          "....krrrrrrrrrrrrrrrrrrrrkkk....",
                                          "....krrrrrrrrrrrrrrrrrrrrkkk....",
                                          "....krrrrrrrrrrrrrrrrrrkkk......",
                                          "....krrrrrrrrrrrrrrrrkkk........",
                                          "....krrrrrrrrrrrrrrkkk..........",
                                          "....krrrrrrrrrrrrkkk............",
                                          "....krrrrrrrrrrkkk..............",
                                          "....krrrrrrrrkkk................",
                                          "....krrrrrrkkk..................",
                                          "....krrrrkkk....................",
                                          "....krrkkk......................",
                                          "....kkkk........................",
                                          "....kk..........................",
                                          "................................",
                                          "................................",
                                          "................................",
                                          "................................"});
    return wedge;
}

}  // namespace pictures
