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

statestruct statetable[] = {
    {0, 0, 0, nullptr, nullptr, s_none},                    // s_none
    {1, 370, 3, nullptr, nullptr, s_rocket},                // s_rocket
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
    {},                                                     // s_blinkychase1
    {},                                                     // s_blinkychase2
    {},                                                     // s_inkychase1
    {},                                                     // s_inkychase2
    {},                                                     // s_pinkychase1
    {},                                                     // s_pinkychase2
    {},                                                     // s_clydechase1
    {},                                                     // s_clydechase2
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
    {},                                                     // s_bossstand
    {},                                                     // s_bosschase1
    {},                                                     // s_bosschase1s
    {},                                                     // s_bosschase2
    {},                                                     // s_bosschase3
    {},                                                     // s_bosschase3s
    {},                                                     // s_bosschase4
    {},                                                     // s_bossdie1
    {},                                                     // s_bossdie2
    {},                                                     // s_bossdie3
    {},                                                     // s_bossdie4
    {},                                                     // s_bossshoot1
    {},                                                     // s_bossshoot2
    {},                                                     // s_bossshoot3
    {},                                                     // s_bossshoot4
    {},                                                     // s_bossshoot5
    {},                                                     // s_bossshoot6
    {},                                                     // s_bossshoot7
    {},                                                     // s_bossshoot8
    {},                                                     // s_gretelstand
    {},                                                     // s_gretelchase1
    {},                                                     // s_gretelchase1s
    {},                                                     // s_gretelchase2
    {},                                                     // s_gretelchase3
    {},                                                     // s_gretelchase3s
    {},                                                     // s_gretelchase4
    {},                                                     // s_greteldie1
    {},                                                     // s_greteldie2
    {},                                                     // s_greteldie3
    {},                                                     // s_greteldie4
    {},                                                     // s_gretelshoot1
    {},                                                     // s_gretelshoot2
    {},                                                     // s_gretelshoot3
    {},                                                     // s_gretelshoot4
    {},                                                     // s_gretelshoot5
    {},                                                     // s_gretelshoot6
    {},                                                     // s_gretelshoot7
    {},                                                     // s_gretelshoot8
    {},                                                     // s_schabbstand
    {},                                                     // s_schabbchase1
    {},                                                     // s_schabbchase1s
    {},                                                     // s_schabbchase2
    {},                                                     // s_schabbchase3
    {},                                                     // s_schabbchase3s
    {},                                                     // s_schabbchase4
    {},                                                     // s_schabbdeathcam
    {},                                                     // s_schabbdie1
    {},                                                     // s_schabbdie2
    {},                                                     // s_schabbdie3
    {},                                                     // s_schabbdie4
    {},                                                     // s_schabbdie5
    {},                                                     // s_schabbdie6
    {},                                                     // s_schabbshoot1
    {},                                                     // s_schabbshoot2
    {},                                                     // s_needle1
    {},                                                     // s_needle2
    {},                                                     // s_needle3
    {},                                                     // s_needle4
    {},                                                     // s_giftstand
    {},                                                     // s_giftchase1
    {},                                                     // s_giftchase1s
    {},                                                     // s_giftchase2
    {},                                                     // s_giftchase3
    {},                                                     // s_giftchase3s
    {},                                                     // s_giftchase4
    {},                                                     // s_giftdeathcam
    {},                                                     // s_giftdie1
    {},                                                     // s_giftdie2
    {},                                                     // s_giftdie3
    {},                                                     // s_giftdie4
    {},                                                     // s_giftdie5
    {},                                                     // s_giftdie6
    {},                                                     // s_giftshoot1
    {},                                                     // s_giftshoot2
    {},                                                     // s_fatstand
    {},                                                     // s_fatchase1
    {},                                                     // s_fatchase1s
    {},                                                     // s_fatchase2
    {},                                                     // s_fatchase3
    {},                                                     // s_fatchase3s
    {},                                                     // s_fatchase4
    {},                                                     // s_fatdeathcam
    {},                                                     // s_fatdie1
    {},                                                     // s_fatdie2
    {},                                                     // s_fatdie3
    {},                                                     // s_fatdie4
    {},                                                     // s_fatdie5
    {},                                                     // s_fatdie6
    {},                                                     // s_fatshoot1
    {},                                                     // s_fatshoot2
    {},                                                     // s_fatshoot3
    {},                                                     // s_fatshoot4
    {},                                                     // s_fatshoot5
    {},                                                     // s_fatshoot6
    {},                                                     // s_fakestand
    {},                                                     // s_fakechase1
    {},                                                     // s_fakechase1s
    {},                                                     // s_fakechase2
    {},                                                     // s_fakechase3
    {},                                                     // s_fakechase3s
    {},                                                     // s_fakechase4
    {},                                                     // s_fakedie1
    {},                                                     // s_fakedie2
    {},                                                     // s_fakedie3
    {},                                                     // s_fakedie4
    {},                                                     // s_fakedie5
    {},                                                     // s_fakedie6
    {},                                                     // s_fakeshoot1
    {},                                                     // s_fakeshoot2
    {},                                                     // s_fakeshoot3
    {},                                                     // s_fakeshoot4
    {},                                                     // s_fakeshoot5
    {},                                                     // s_fakeshoot6
    {},                                                     // s_fakeshoot7
    {},                                                     // s_fakeshoot8
    {},                                                     // s_fakeshoot9
    {},                                                     // s_fire1
    {},                                                     // s_fire2
    {},                                                     // s_mechastand
    {},                                                     // s_mechachase1
    {},                                                     // s_mechachase1s
    {},                                                     // s_mechachase2
    {},                                                     // s_mechachase3
    {},                                                     // s_mechachase3s
    {},                                                     // s_mechachase4
    {},                                                     // s_mechadie1
    {},                                                     // s_mechadie2
    {},                                                     // s_mechadie3
    {},                                                     // s_mechadie4
    {},                                                     // s_mechashoot1
    {},                                                     // s_mechashoot2
    {},                                                     // s_mechashoot3
    {},                                                     // s_mechashoot4
    {},                                                     // s_mechashoot5
    {},                                                     // s_mechashoot6
    {},                                                     // s_vorhaulchase1
    {},                                                     // s_vorhaulchase1s
    {},                                                     // s_vorhaulchase2
    {},                                                     // s_vorhaulchase3
    {},                                                     // s_vorhaulchase3s
    {},                                                     // s_vorhaulchase4
    {},                                                     // s_vorhauldeathcam
    {},                                                     // s_vorhauldie1
    {},                                                     // s_vorhauldie2
    {},                                                     // s_vorhauldie3
    {},                                                     // s_vorhauldie4
    {},                                                     // s_vorhauldie5
    {},                                                     // s_vorhauldie6
    {},                                                     // s_vorhauldie7
    {},                                                     // s_vorhauldie8
    {},                                                     // s_vorhauldie9
    {},                                                     // s_vorhauldie10
    {},                                                     // s_vorhaulshoot1
    {},                                                     // s_vorhaulshoot2
    {},                                                     // s_vorhaulshoot3
    {},                                                     // s_vorhaulshoot4
    {},                                                     // s_vorhaulshoot5
    {},                                                     // s_vorhaulshoot6
    {},                                                     // s_bjrun1
    {},                                                     // s_bjrun1s
    {},                                                     // s_bjrun2
    {},                                                     // s_bjrun3
    {},                                                     // s_bjrun3s
    {},                                                     // s_bjrun4
    {},                                                     // s_bjjump1
    {},                                                     // s_bjjump2
    {},                                                     // s_bjjump3
    {},                                                     // s_bjjump4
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
