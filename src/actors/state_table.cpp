// The actor state table and the saved-game state references.
//
// HOW ROWS ARE ADDED. The table has exactly one line per statenum_t enumerator, in the enumerator
// order, with the state's name in the trailing comment; the position of a row is its saved-game
// identity, so lines are never inserted, removed or moved. A row written as `{},` belongs to a kind of
// actor whose module has not been built yet: that module replaces the `{}` of its own rows, in place,
// with { rotation, sprite, duration, think, action, next } (rotation 0 one view, 1 eight views,
// 2 pain), and may then include its header here for the routines. A routine that does not exist yet is
// nullptr in its row until its module adds it. The definition below has no explicit bound, so a table
// with a line too many or too few does not compile; tests/actors/pool_state_table_test.cpp checks that
// the trailing names follow the enumerator order.
#include "actors/state_table.h"

// The routines referred to by the rows come from these headers (added with each kind's module).
#include "player/player_movement.h"
#include "actors/soldiers.h"
#include "player/weapons.h"
#include "actors/bosses.h"
#include "actors/death_cam.h"
#include "actors/ghosts.h"
#include "actors/projectiles.h"

statestruct statetable[] = {
    {0, 0, 0, nullptr, nullptr, s_none},                    // s_none
    {1, 370, 3, T_Projectile, A_Smoke, s_rocket},           // s_rocket
    {0, 378, 3, nullptr, nullptr, s_smoke2},                // s_smoke1
    {0, 379, 3, nullptr, nullptr, s_smoke3},                // s_smoke2
    {0, 380, 3, nullptr, nullptr, s_smoke4},                // s_smoke3
    {0, 381, 3, nullptr, nullptr, s_none},                  // s_smoke4
    {0, 382, 6, nullptr, nullptr, s_boom2},                 // s_boom1
    {0, 383, 6, nullptr, nullptr, s_boom3},                 // s_boom2
    {0, 384, 6, nullptr, nullptr, s_none},                  // s_boom3
    {1, 50, 0, T_Stand, nullptr, s_grdstand},               // s_grdstand
    {1, 58, 20, T_Path, nullptr, s_grdpath1s},              // s_grdpath1
    {1, 58, 5, nullptr, nullptr, s_grdpath2},               // s_grdpath1s
    {1, 66, 15, T_Path, nullptr, s_grdpath3},               // s_grdpath2
    {1, 74, 20, T_Path, nullptr, s_grdpath3s},              // s_grdpath3
    {1, 74, 5, nullptr, nullptr, s_grdpath4},               // s_grdpath3s
    {1, 82, 15, T_Path, nullptr, s_grdpath1},               // s_grdpath4
    {2, 90, 10, nullptr, nullptr, s_grdchase1},             // s_grdpain
    {2, 94, 10, nullptr, nullptr, s_grdchase1},             // s_grdpain1
    {0, 96, 20, nullptr, nullptr, s_grdshoot2},             // s_grdshoot1
    {0, 97, 20, nullptr, T_Shoot, s_grdshoot3},             // s_grdshoot2
    {0, 98, 20, nullptr, nullptr, s_grdchase1},             // s_grdshoot3
    {1, 58, 10, T_Chase, nullptr, s_grdchase1s},            // s_grdchase1
    {1, 58, 3, nullptr, nullptr, s_grdchase2},              // s_grdchase1s
    {1, 66, 8, T_Chase, nullptr, s_grdchase3},              // s_grdchase2
    {1, 74, 10, T_Chase, nullptr, s_grdchase3s},            // s_grdchase3
    {1, 74, 3, nullptr, nullptr, s_grdchase4},              // s_grdchase3s
    {1, 82, 8, T_Chase, nullptr, s_grdchase1},              // s_grdchase4
    {0, 91, 15, nullptr, A_DeathScream, s_grddie2},         // s_grddie1
    {0, 92, 15, nullptr, nullptr, s_grddie3},               // s_grddie2
    {0, 93, 15, nullptr, nullptr, s_grddie4},               // s_grddie3
    {0, 95, 0, nullptr, nullptr, s_grddie4},                // s_grddie4
    {0, 288, 10, T_Ghosts, nullptr, s_blinkychase2},        // s_blinkychase1
    {0, 289, 10, T_Ghosts, nullptr, s_blinkychase1},        // s_blinkychase2
    {0, 294, 10, T_Ghosts, nullptr, s_inkychase2},          // s_inkychase1
    {0, 295, 10, T_Ghosts, nullptr, s_inkychase1},          // s_inkychase2
    {0, 290, 10, T_Ghosts, nullptr, s_pinkychase2},         // s_pinkychase1
    {0, 291, 10, T_Ghosts, nullptr, s_pinkychase1},         // s_pinkychase2
    {0, 292, 10, T_Ghosts, nullptr, s_clydechase2},         // s_clydechase1
    {0, 293, 10, T_Ghosts, nullptr, s_clydechase1},         // s_clydechase2
    {1, 99, 20, T_Path, nullptr, s_dogpath1s},              // s_dogpath1
    {1, 99, 5, nullptr, nullptr, s_dogpath2},               // s_dogpath1s
    {1, 107, 15, T_Path, nullptr, s_dogpath3},              // s_dogpath2
    {1, 115, 20, T_Path, nullptr, s_dogpath3s},             // s_dogpath3
    {1, 115, 5, nullptr, nullptr, s_dogpath4},              // s_dogpath3s
    {1, 123, 15, T_Path, nullptr, s_dogpath1},              // s_dogpath4
    {0, 135, 10, nullptr, nullptr, s_dogjump2},             // s_dogjump1
    {0, 136, 10, nullptr, T_Bite, s_dogjump3},              // s_dogjump2
    {0, 137, 10, nullptr, nullptr, s_dogjump4},             // s_dogjump3
    {0, 135, 10, nullptr, nullptr, s_dogjump5},             // s_dogjump4
    {0, 99, 10, nullptr, nullptr, s_dogchase1},             // s_dogjump5
    {1, 99, 10, T_DogChase, nullptr, s_dogchase1s},         // s_dogchase1
    {1, 99, 3, nullptr, nullptr, s_dogchase2},              // s_dogchase1s
    {1, 107, 8, T_DogChase, nullptr, s_dogchase3},          // s_dogchase2
    {1, 115, 10, T_DogChase, nullptr, s_dogchase3s},        // s_dogchase3
    {1, 115, 3, nullptr, nullptr, s_dogchase4},             // s_dogchase3s
    {1, 123, 8, T_DogChase, nullptr, s_dogchase1},          // s_dogchase4
    {0, 131, 15, nullptr, A_DeathScream, s_dogdie2},        // s_dogdie1
    {0, 132, 15, nullptr, nullptr, s_dogdie3},              // s_dogdie2
    {0, 133, 15, nullptr, nullptr, s_dogdead},              // s_dogdie3
    {0, 134, 15, nullptr, nullptr, s_dogdead},              // s_dogdead
    {1, 238, 0, T_Stand, nullptr, s_ofcstand},              // s_ofcstand
    {1, 246, 20, T_Path, nullptr, s_ofcpath1s},             // s_ofcpath1
    {1, 246, 5, nullptr, nullptr, s_ofcpath2},              // s_ofcpath1s
    {1, 254, 15, T_Path, nullptr, s_ofcpath3},              // s_ofcpath2
    {1, 262, 20, T_Path, nullptr, s_ofcpath3s},             // s_ofcpath3
    {1, 262, 5, nullptr, nullptr, s_ofcpath4},              // s_ofcpath3s
    {1, 270, 15, T_Path, nullptr, s_ofcpath1},              // s_ofcpath4
    {2, 278, 10, nullptr, nullptr, s_ofcchase1},            // s_ofcpain
    {2, 282, 10, nullptr, nullptr, s_ofcchase1},            // s_ofcpain1
    {0, 285, 6, nullptr, nullptr, s_ofcshoot2},             // s_ofcshoot1
    {0, 286, 20, nullptr, T_Shoot, s_ofcshoot3},            // s_ofcshoot2
    {0, 287, 10, nullptr, nullptr, s_ofcchase1},            // s_ofcshoot3
    {1, 246, 10, T_Chase, nullptr, s_ofcchase1s},           // s_ofcchase1
    {1, 246, 3, nullptr, nullptr, s_ofcchase2},             // s_ofcchase1s
    {1, 254, 8, T_Chase, nullptr, s_ofcchase3},             // s_ofcchase2
    {1, 262, 10, T_Chase, nullptr, s_ofcchase3s},           // s_ofcchase3
    {1, 262, 3, nullptr, nullptr, s_ofcchase4},             // s_ofcchase3s
    {1, 270, 8, T_Chase, nullptr, s_ofcchase1},             // s_ofcchase4
    {0, 279, 11, nullptr, A_DeathScream, s_ofcdie2},        // s_ofcdie1
    {0, 280, 11, nullptr, nullptr, s_ofcdie3},              // s_ofcdie2
    {0, 281, 11, nullptr, nullptr, s_ofcdie4},              // s_ofcdie3
    {0, 283, 11, nullptr, nullptr, s_ofcdie5},              // s_ofcdie4
    {0, 284, 0, nullptr, nullptr, s_ofcdie5},               // s_ofcdie5
    {1, 187, 0, T_Stand, nullptr, s_mutstand},              // s_mutstand
    {1, 195, 20, T_Path, nullptr, s_mutpath1s},             // s_mutpath1
    {1, 195, 5, nullptr, nullptr, s_mutpath2},              // s_mutpath1s
    {1, 203, 15, T_Path, nullptr, s_mutpath3},              // s_mutpath2
    {1, 211, 20, T_Path, nullptr, s_mutpath3s},             // s_mutpath3
    {1, 211, 5, nullptr, nullptr, s_mutpath4},              // s_mutpath3s
    {1, 219, 15, T_Path, nullptr, s_mutpath1},              // s_mutpath4
    {2, 227, 10, nullptr, nullptr, s_mutchase1},            // s_mutpain
    {2, 231, 10, nullptr, nullptr, s_mutchase1},            // s_mutpain1
    {0, 234, 6, nullptr, T_Shoot, s_mutshoot2},             // s_mutshoot1
    {0, 235, 20, nullptr, nullptr, s_mutshoot3},            // s_mutshoot2
    {0, 236, 10, nullptr, T_Shoot, s_mutshoot4},            // s_mutshoot3
    {0, 237, 20, nullptr, nullptr, s_mutchase1},            // s_mutshoot4
    {1, 195, 10, T_Chase, nullptr, s_mutchase1s},           // s_mutchase1
    {1, 195, 3, nullptr, nullptr, s_mutchase2},             // s_mutchase1s
    {1, 203, 8, T_Chase, nullptr, s_mutchase3},             // s_mutchase2
    {1, 211, 10, T_Chase, nullptr, s_mutchase3s},           // s_mutchase3
    {1, 211, 3, nullptr, nullptr, s_mutchase4},             // s_mutchase3s
    {1, 219, 8, T_Chase, nullptr, s_mutchase1},             // s_mutchase4
    {0, 228, 7, nullptr, A_DeathScream, s_mutdie2},         // s_mutdie1
    {0, 229, 7, nullptr, nullptr, s_mutdie3},               // s_mutdie2
    {0, 230, 7, nullptr, nullptr, s_mutdie4},               // s_mutdie3
    {0, 232, 7, nullptr, nullptr, s_mutdie5},               // s_mutdie4
    {0, 233, 0, nullptr, nullptr, s_mutdie5},               // s_mutdie5
    {1, 138, 0, T_Stand, nullptr, s_ssstand},               // s_ssstand
    {1, 146, 20, T_Path, nullptr, s_sspath1s},              // s_sspath1
    {1, 146, 5, nullptr, nullptr, s_sspath2},               // s_sspath1s
    {1, 154, 15, T_Path, nullptr, s_sspath3},               // s_sspath2
    {1, 162, 20, T_Path, nullptr, s_sspath3s},              // s_sspath3
    {1, 162, 5, nullptr, nullptr, s_sspath4},               // s_sspath3s
    {1, 170, 15, T_Path, nullptr, s_sspath1},               // s_sspath4
    {2, 178, 10, nullptr, nullptr, s_sschase1},             // s_sspain
    {2, 182, 10, nullptr, nullptr, s_sschase1},             // s_sspain1
    {0, 184, 20, nullptr, nullptr, s_ssshoot2},             // s_ssshoot1
    {0, 185, 20, nullptr, T_Shoot, s_ssshoot3},             // s_ssshoot2
    {0, 186, 10, nullptr, nullptr, s_ssshoot4},             // s_ssshoot3
    {0, 185, 10, nullptr, T_Shoot, s_ssshoot5},             // s_ssshoot4
    {0, 186, 10, nullptr, nullptr, s_ssshoot6},             // s_ssshoot5
    {0, 185, 10, nullptr, T_Shoot, s_ssshoot7},             // s_ssshoot6
    {0, 186, 10, nullptr, nullptr, s_ssshoot8},             // s_ssshoot7
    {0, 185, 10, nullptr, T_Shoot, s_ssshoot9},             // s_ssshoot8
    {0, 186, 10, nullptr, nullptr, s_sschase1},             // s_ssshoot9
    {1, 146, 10, T_Chase, nullptr, s_sschase1s},            // s_sschase1
    {1, 146, 3, nullptr, nullptr, s_sschase2},              // s_sschase1s
    {1, 154, 8, T_Chase, nullptr, s_sschase3},              // s_sschase2
    {1, 162, 10, T_Chase, nullptr, s_sschase3s},            // s_sschase3
    {1, 162, 3, nullptr, nullptr, s_sschase4},              // s_sschase3s
    {1, 170, 8, T_Chase, nullptr, s_sschase1},              // s_sschase4
    {0, 179, 15, nullptr, A_DeathScream, s_ssdie2},         // s_ssdie1
    {0, 180, 15, nullptr, nullptr, s_ssdie3},               // s_ssdie2
    {0, 181, 15, nullptr, nullptr, s_ssdie4},               // s_ssdie3
    {0, 183, 0, nullptr, nullptr, s_ssdie4},                // s_ssdie4
    {0, 296, 0, T_Stand, nullptr, s_bossstand},             // s_bossstand
    {0, 296, 10, T_Chase, nullptr, s_bosschase1s},          // s_bosschase1
    {0, 296, 3, nullptr, nullptr, s_bosschase2},            // s_bosschase1s
    {0, 297, 8, T_Chase, nullptr, s_bosschase3},            // s_bosschase2
    {0, 298, 10, T_Chase, nullptr, s_bosschase3s},          // s_bosschase3
    {0, 298, 3, nullptr, nullptr, s_bosschase4},            // s_bosschase3s
    {0, 299, 8, T_Chase, nullptr, s_bosschase1},            // s_bosschase4
    {0, 304, 15, nullptr, A_DeathScream, s_bossdie2},       // s_bossdie1
    {0, 305, 15, nullptr, nullptr, s_bossdie3},             // s_bossdie2
    {0, 306, 15, nullptr, nullptr, s_bossdie4},             // s_bossdie3
    {0, 303, 0, nullptr, nullptr, s_bossdie4},              // s_bossdie4
    {0, 300, 30, nullptr, nullptr, s_bossshoot2},           // s_bossshoot1
    {0, 301, 10, nullptr, T_Shoot, s_bossshoot3},           // s_bossshoot2
    {0, 302, 10, nullptr, T_Shoot, s_bossshoot4},           // s_bossshoot3
    {0, 301, 10, nullptr, T_Shoot, s_bossshoot5},           // s_bossshoot4
    {0, 302, 10, nullptr, T_Shoot, s_bossshoot6},           // s_bossshoot5
    {0, 301, 10, nullptr, T_Shoot, s_bossshoot7},           // s_bossshoot6
    {0, 302, 10, nullptr, T_Shoot, s_bossshoot8},           // s_bossshoot7
    {0, 300, 10, nullptr, nullptr, s_bosschase1},           // s_bossshoot8
    {0, 385, 0, T_Stand, nullptr, s_gretelstand},           // s_gretelstand
    {0, 385, 10, T_Chase, nullptr, s_gretelchase1s},        // s_gretelchase1
    {0, 385, 3, nullptr, nullptr, s_gretelchase2},          // s_gretelchase1s
    {0, 386, 8, T_Chase, nullptr, s_gretelchase3},          // s_gretelchase2
    {0, 387, 10, T_Chase, nullptr, s_gretelchase3s},        // s_gretelchase3
    {0, 387, 3, nullptr, nullptr, s_gretelchase4},          // s_gretelchase3s
    {0, 388, 8, T_Chase, nullptr, s_gretelchase1},          // s_gretelchase4
    {0, 393, 15, nullptr, A_DeathScream, s_greteldie2},     // s_greteldie1
    {0, 394, 15, nullptr, nullptr, s_greteldie3},           // s_greteldie2
    {0, 395, 15, nullptr, nullptr, s_greteldie4},           // s_greteldie3
    {0, 392, 0, nullptr, nullptr, s_greteldie4},            // s_greteldie4
    {0, 389, 30, nullptr, nullptr, s_gretelshoot2},         // s_gretelshoot1
    {0, 390, 10, nullptr, T_Shoot, s_gretelshoot3},         // s_gretelshoot2
    {0, 391, 10, nullptr, T_Shoot, s_gretelshoot4},         // s_gretelshoot3
    {0, 390, 10, nullptr, T_Shoot, s_gretelshoot5},         // s_gretelshoot4
    {0, 391, 10, nullptr, T_Shoot, s_gretelshoot6},         // s_gretelshoot5
    {0, 390, 10, nullptr, T_Shoot, s_gretelshoot7},         // s_gretelshoot6
    {0, 391, 10, nullptr, T_Shoot, s_gretelshoot8},         // s_gretelshoot7
    {0, 389, 10, nullptr, nullptr, s_gretelchase1},         // s_gretelshoot8
    {0, 307, 0, T_Stand, nullptr, s_schabbstand},           // s_schabbstand
    {0, 307, 10, T_Schabb, nullptr, s_schabbchase1s},       // s_schabbchase1
    {0, 307, 3, nullptr, nullptr, s_schabbchase2},          // s_schabbchase1s
    {0, 308, 8, T_Schabb, nullptr, s_schabbchase3},         // s_schabbchase2
    {0, 309, 10, T_Schabb, nullptr, s_schabbchase3s},       // s_schabbchase3
    {0, 309, 3, nullptr, nullptr, s_schabbchase4},          // s_schabbchase3s
    {0, 310, 8, T_Schabb, nullptr, s_schabbchase1},         // s_schabbchase4
    {0, 307, 1, nullptr, nullptr, s_schabbdie1},            // s_schabbdeathcam
    {0, 307, 10, nullptr, A_DeathScream, s_schabbdie2},     // s_schabbdie1
    {0, 307, 10, nullptr, nullptr, s_schabbdie3},           // s_schabbdie2
    {0, 313, 10, nullptr, nullptr, s_schabbdie4},           // s_schabbdie3
    {0, 314, 10, nullptr, nullptr, s_schabbdie5},           // s_schabbdie4
    {0, 315, 10, nullptr, nullptr, s_schabbdie6},           // s_schabbdie5
    {0, 316, 20, nullptr, A_StartDeathCam, s_schabbdie6},   // s_schabbdie6
    {0, 311, 30, nullptr, nullptr, s_schabbshoot2},         // s_schabbshoot1
    {0, 312, 10, nullptr, T_SchabbThrow, s_schabbchase1},   // s_schabbshoot2
    {0, 317, 6, T_Projectile, nullptr, s_needle2},          // s_needle1
    {0, 318, 6, T_Projectile, nullptr, s_needle3},          // s_needle2
    {0, 319, 6, T_Projectile, nullptr, s_needle4},          // s_needle3
    {0, 320, 6, T_Projectile, nullptr, s_needle1},          // s_needle4
    {0, 360, 0, T_Stand, nullptr, s_giftstand},             // s_giftstand
    {0, 360, 10, T_Gift, nullptr, s_giftchase1s},           // s_giftchase1
    {0, 360, 3, nullptr, nullptr, s_giftchase2},            // s_giftchase1s
    {0, 361, 8, T_Gift, nullptr, s_giftchase3},             // s_giftchase2
    {0, 362, 10, T_Gift, nullptr, s_giftchase3s},           // s_giftchase3
    {0, 362, 3, nullptr, nullptr, s_giftchase4},            // s_giftchase3s
    {0, 363, 8, T_Gift, nullptr, s_giftchase1},             // s_giftchase4
    {0, 360, 1, nullptr, nullptr, s_giftdie1},              // s_giftdeathcam
    {0, 360, 1, nullptr, A_DeathScream, s_giftdie2},        // s_giftdie1
    {0, 360, 10, nullptr, nullptr, s_giftdie3},             // s_giftdie2
    {0, 366, 10, nullptr, nullptr, s_giftdie4},             // s_giftdie3
    {0, 367, 10, nullptr, nullptr, s_giftdie5},             // s_giftdie4
    {0, 368, 10, nullptr, nullptr, s_giftdie6},             // s_giftdie5
    {0, 369, 20, nullptr, A_StartDeathCam, s_giftdie6},     // s_giftdie6
    {0, 364, 30, nullptr, nullptr, s_giftshoot2},           // s_giftshoot1
    {0, 365, 10, nullptr, T_GiftThrow, s_giftchase1},       // s_giftshoot2
    {0, 396, 0, T_Stand, nullptr, s_fatstand},              // s_fatstand
    {0, 396, 10, T_Fat, nullptr, s_fatchase1s},             // s_fatchase1
    {0, 396, 3, nullptr, nullptr, s_fatchase2},             // s_fatchase1s
    {0, 397, 8, T_Fat, nullptr, s_fatchase3},               // s_fatchase2
    {0, 398, 10, T_Fat, nullptr, s_fatchase3s},             // s_fatchase3
    {0, 398, 3, nullptr, nullptr, s_fatchase4},             // s_fatchase3s
    {0, 399, 8, T_Fat, nullptr, s_fatchase1},               // s_fatchase4
    {0, 396, 1, nullptr, nullptr, s_fatdie1},               // s_fatdeathcam
    {0, 396, 1, nullptr, A_DeathScream, s_fatdie2},         // s_fatdie1
    {0, 396, 10, nullptr, nullptr, s_fatdie3},              // s_fatdie2
    {0, 404, 10, nullptr, nullptr, s_fatdie4},              // s_fatdie3
    {0, 405, 10, nullptr, nullptr, s_fatdie5},              // s_fatdie4
    {0, 406, 10, nullptr, nullptr, s_fatdie6},              // s_fatdie5
    {0, 407, 20, nullptr, A_StartDeathCam, s_fatdie6},      // s_fatdie6
    {0, 400, 30, nullptr, nullptr, s_fatshoot2},            // s_fatshoot1
    {0, 401, 10, nullptr, T_GiftThrow, s_fatshoot3},        // s_fatshoot2
    {0, 402, 10, nullptr, T_Shoot, s_fatshoot4},            // s_fatshoot3
    {0, 403, 10, nullptr, T_Shoot, s_fatshoot5},            // s_fatshoot4
    {0, 402, 10, nullptr, T_Shoot, s_fatshoot6},            // s_fatshoot5
    {0, 403, 10, nullptr, T_Shoot, s_fatchase1},            // s_fatshoot6
    {0, 321, 0, T_Stand, nullptr, s_fakestand},             // s_fakestand
    {0, 321, 10, T_Fake, nullptr, s_fakechase1s},           // s_fakechase1
    {0, 321, 3, nullptr, nullptr, s_fakechase2},            // s_fakechase1s
    {0, 322, 8, T_Fake, nullptr, s_fakechase3},             // s_fakechase2
    {0, 323, 10, T_Fake, nullptr, s_fakechase3s},           // s_fakechase3
    {0, 323, 3, nullptr, nullptr, s_fakechase4},            // s_fakechase3s
    {0, 324, 8, T_Fake, nullptr, s_fakechase1},             // s_fakechase4
    {0, 328, 10, nullptr, A_DeathScream, s_fakedie2},       // s_fakedie1
    {0, 329, 10, nullptr, nullptr, s_fakedie3},             // s_fakedie2
    {0, 330, 10, nullptr, nullptr, s_fakedie4},             // s_fakedie3
    {0, 331, 10, nullptr, nullptr, s_fakedie5},             // s_fakedie4
    {0, 332, 10, nullptr, nullptr, s_fakedie6},             // s_fakedie5
    {0, 333, 0, nullptr, nullptr, s_fakedie6},              // s_fakedie6
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot2},         // s_fakeshoot1
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot3},         // s_fakeshoot2
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot4},         // s_fakeshoot3
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot5},         // s_fakeshoot4
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot6},         // s_fakeshoot5
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot7},         // s_fakeshoot6
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot8},         // s_fakeshoot7
    {0, 325, 8, nullptr, T_FakeFire, s_fakeshoot9},         // s_fakeshoot8
    {0, 325, 8, nullptr, nullptr, s_fakechase1},            // s_fakeshoot9
    {0, 326, 6, nullptr, T_Projectile, s_fire2},            // s_fire1
    {0, 327, 6, nullptr, T_Projectile, s_fire1},            // s_fire2
    {0, 334, 0, T_Stand, nullptr, s_mechastand},            // s_mechastand
    {0, 334, 10, T_Chase, A_MechaSound, s_mechachase1s},    // s_mechachase1
    {0, 334, 6, nullptr, nullptr, s_mechachase2},           // s_mechachase1s
    {0, 335, 8, T_Chase, nullptr, s_mechachase3},           // s_mechachase2
    {0, 336, 10, T_Chase, A_MechaSound, s_mechachase3s},    // s_mechachase3
    {0, 336, 6, nullptr, nullptr, s_mechachase4},           // s_mechachase3s
    {0, 337, 8, T_Chase, nullptr, s_mechachase1},           // s_mechachase4
    {0, 342, 10, nullptr, A_DeathScream, s_mechadie2},      // s_mechadie1
    {0, 343, 10, nullptr, nullptr, s_mechadie3},            // s_mechadie2
    {0, 344, 10, nullptr, A_VorhaulMorph, s_mechadie4},     // s_mechadie3
    {0, 341, 0, nullptr, nullptr, s_mechadie4},             // s_mechadie4
    {0, 338, 30, nullptr, nullptr, s_mechashoot2},          // s_mechashoot1
    {0, 339, 10, nullptr, T_Shoot, s_mechashoot3},          // s_mechashoot2
    {0, 340, 10, nullptr, T_Shoot, s_mechashoot4},          // s_mechashoot3
    {0, 339, 10, nullptr, T_Shoot, s_mechashoot5},          // s_mechashoot4
    {0, 340, 10, nullptr, T_Shoot, s_mechashoot6},          // s_mechashoot5
    {0, 339, 10, nullptr, T_Shoot, s_mechachase1},          // s_mechashoot6
    {0, 345, 6, T_Chase, nullptr, s_vorhaulchase1s},        // s_vorhaulchase1
    {0, 345, 4, nullptr, nullptr, s_vorhaulchase2},         // s_vorhaulchase1s
    {0, 346, 2, T_Chase, nullptr, s_vorhaulchase3},         // s_vorhaulchase2
    {0, 347, 6, T_Chase, nullptr, s_vorhaulchase3s},        // s_vorhaulchase3
    {0, 347, 4, nullptr, nullptr, s_vorhaulchase4},         // s_vorhaulchase3s
    {0, 348, 2, T_Chase, nullptr, s_vorhaulchase1},         // s_vorhaulchase4
    {0, 345, 10, nullptr, nullptr, s_vorhauldie1},          // s_vorhauldeathcam
    {0, 345, 1, nullptr, A_DeathScream, s_vorhauldie2},     // s_vorhauldie1
    {0, 345, 10, nullptr, nullptr, s_vorhauldie3},          // s_vorhauldie2
    {0, 353, 10, nullptr, A_Slurpie, s_vorhauldie4},        // s_vorhauldie3
    {0, 354, 10, nullptr, nullptr, s_vorhauldie5},          // s_vorhauldie4
    {0, 355, 10, nullptr, nullptr, s_vorhauldie6},          // s_vorhauldie5
    {0, 356, 10, nullptr, nullptr, s_vorhauldie7},          // s_vorhauldie6
    {0, 357, 10, nullptr, nullptr, s_vorhauldie8},          // s_vorhauldie7
    {0, 358, 10, nullptr, nullptr, s_vorhauldie9},          // s_vorhauldie8
    {0, 359, 10, nullptr, nullptr, s_vorhauldie10},         // s_vorhauldie9
    {0, 352, 20, nullptr, A_StartDeathCam, s_vorhauldie10}, // s_vorhauldie10
    {0, 349, 30, nullptr, nullptr, s_vorhaulshoot2},        // s_vorhaulshoot1
    {0, 350, 10, nullptr, T_Shoot, s_vorhaulshoot3},        // s_vorhaulshoot2
    {0, 351, 10, nullptr, T_Shoot, s_vorhaulshoot4},        // s_vorhaulshoot3
    {0, 350, 10, nullptr, T_Shoot, s_vorhaulshoot5},        // s_vorhaulshoot4
    {0, 351, 10, nullptr, T_Shoot, s_vorhaulshoot6},        // s_vorhaulshoot5
    {0, 350, 10, nullptr, T_Shoot, s_vorhaulchase1},        // s_vorhaulshoot6
    {0, 408, 12, T_BJRun, nullptr, s_bjrun1s},              // s_bjrun1
    {0, 408, 3, nullptr, nullptr, s_bjrun2},                // s_bjrun1s
    {0, 409, 8, T_BJRun, nullptr, s_bjrun3},                // s_bjrun2
    {0, 410, 12, T_BJRun, nullptr, s_bjrun3s},              // s_bjrun3
    {0, 410, 3, nullptr, nullptr, s_bjrun4},                // s_bjrun3s
    {0, 411, 8, T_BJRun, nullptr, s_bjrun1},                // s_bjrun4
    {0, 412, 14, T_BJJump, nullptr, s_bjjump2},             // s_bjjump1
    {0, 413, 14, T_BJJump, T_BJYell, s_bjjump3},            // s_bjjump2
    {0, 414, 14, T_BJJump, nullptr, s_bjjump4},             // s_bjjump3
    {0, 415, 300, nullptr, T_BJDone, s_bjjump4},            // s_bjjump4
    {0, 0, 0, T_Player, nullptr, s_none},                   // s_player
    {0, 0, 0, T_Attack, nullptr, s_none},                   // s_attack
    {0, 0, 0, nullptr, nullptr, s_none},                    // s_deathcam
};

int32_t StateReference(statenum_t state, bool isplayer)
{
    const int origin = isplayer ? s_player : s_grdstand;
    return STATESTRUCT_BYTES * (static_cast<int32_t>(state) - origin);
}

bool StateFromReference(int32_t reference, bool isplayer, statenum_t *state)
{
    // GUARD: a saved reference is outside data; it must be a whole number of rows away from its origin
    // and name a row of its own group (the player's rows, or s_rocket ... s_bjjump4).
    if (reference % STATESTRUCT_BYTES != 0)
        return false;
    const int32_t rows = reference / STATESTRUCT_BYTES;
    if (rows < -NUMSTATES || rows > NUMSTATES)
        return false;
    const int32_t index = rows + (isplayer ? s_player : s_grdstand);
    const int32_t first = isplayer ? s_player : s_rocket;
    const int32_t last = isplayer ? s_deathcam : s_bjjump4;
    if (index < first || index > last)
        return false;
    *state = static_cast<statenum_t>(index);
    return true;
}
