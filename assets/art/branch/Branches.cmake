# Branch skins branch/branch_0 (default) .. branch/branch_18 and their shop thumbnails
# branch/branch_N_thumb, from one template with a table of colours,
# a bark pattern and a decoration.
set(BRANCH_DIR ${CMAKE_CURRENT_LIST_DIR})
set(OUTLINE "#40302E")

# Bark patterns, drawn inside the bough.
set(PATTERN_grain [=[
<path d="M 20 80 C 120 78 200 76 300 76 M 340 70 L 470 70 M 160 94 C 230 88 300 86 380 84 M 500 76 L 640 74" fill="none" stroke="@BARK_DARK@" stroke-width="2.5" stroke-linecap="round" opacity="0.6"/>
<ellipse cx="420" cy="75" rx="10" ry="5" fill="none" stroke="@BARK_DARK@" stroke-width="2.5" opacity="0.6"/>
<ellipse cx="220" cy="80" rx="8" ry="4" fill="none" stroke="@BARK_DARK@" stroke-width="2.5" opacity="0.6"/>]=])
set(PATTERN_stripes [=[
<g fill="@BARK_LIGHT@">
<path d="M -20 30 l 36 0 l -60 100 l -36 0 Z"/><path d="M 60 30 l 36 0 l -60 100 l -36 0 Z"/><path d="M 140 30 l 36 0 l -60 100 l -36 0 Z"/>
<path d="M 220 30 l 36 0 l -60 100 l -36 0 Z"/><path d="M 300 30 l 36 0 l -60 100 l -36 0 Z"/>
<path d="M 380 30 l 36 0 l -60 100 l -36 0 Z"/><path d="M 460 30 l 36 0 l -60 100 l -36 0 Z"/>
<path d="M 540 30 l 36 0 l -60 100 l -36 0 Z"/><path d="M 620 30 l 36 0 l -60 100 l -36 0 Z"/>
<path d="M 700 30 l 36 0 l -60 100 l -36 0 Z"/></g>]=])
set(PATTERN_rings [=[
<path d="M 90 30 L 90 120 M 200 30 L 200 120 M 310 30 L 310 120 M 420 30 L 420 120 M 530 30 L 530 120 M 640 30 L 640 120" stroke="@BARK_DARK@" stroke-width="4"/>
<path d="M 96 30 L 96 120 M 206 30 L 206 120 M 316 30 L 316 120 M 426 30 L 426 120 M 536 30 L 536 120 M 646 30 L 646 120" stroke="@BARK_LIGHT@" stroke-width="2"/>]=])
set(PATTERN_birch [=[
<g stroke="@BARK_DARK@" stroke-width="4" stroke-linecap="round">
<path d="M 30 70 l 22 0 M 120 90 l 14 0 M 190 72 l 26 0 M 260 86 l 16 0 M 330 70 l 20 0 M 400 78 l 12 0 M 460 70 l 24 0 M 530 76 l 14 0 M 600 68 l 22 0 M 650 74 l 12 0 M 80 100 l 18 0 M 300 80 l 10 0"/></g>]=])
set(PATTERN_dots [=[
<g fill="@BARK_DARK@" opacity="0.7">
<circle cx="40" cy="76" r="4"/><circle cx="110" cy="92" r="3"/><circle cx="170" cy="72" r="4"/><circle cx="240" cy="84" r="3"/>
<circle cx="300" cy="70" r="4"/><circle cx="360" cy="80" r="3"/><circle cx="420" cy="72" r="4"/><circle cx="480" cy="78" r="3"/>
<circle cx="540" cy="70" r="4"/><circle cx="600" cy="76" r="3"/><circle cx="660" cy="70" r="3.5"/></g>]=])

# Decorations, drawn over the bough (the cats are drawn over them again).
set(DECOR_leaves "")
set(FLOWER [=[<g stroke="@OUTLINE@" stroke-width="1.5"><circle cx="0" cy="-6" r="5" fill="@ACCENT@"/><circle cx="5.7" cy="-1.9" r="5" fill="@ACCENT@"/><circle cx="3.5" cy="4.9" r="5" fill="@ACCENT@"/><circle cx="-3.5" cy="4.9" r="5" fill="@ACCENT@"/><circle cx="-5.7" cy="-1.9" r="5" fill="@ACCENT@"/></g><circle cx="0" cy="0" r="3.5" fill="#FFE066"/>]=])
set(DECOR_blossom [=[
<g transform="translate(150 30) scale(1.5)">@FLOWER@</g><g transform="translate(704 84) scale(1.5)">@FLOWER@</g>
<g transform="translate(330 100) scale(1.2)">@FLOWER@</g><g transform="translate(560 92) scale(1.2)">@FLOWER@</g>
<g transform="translate(60 104) scale(1.35)">@FLOWER@</g>]=])
set(DECOR_autumn [=[
<g fill="@ACCENT@" stroke="@OUTLINE@" stroke-width="2">
<use xlink:href="#leafv" transform="translate(520 100) rotate(20) scale(1.5)"/><use xlink:href="#leafv" transform="translate(230 104) rotate(-15) scale(1.5)"/></g>]=])
set(DECOR_snow [=[
<path d="M 0 42 C 30 36 60 50 90 46 C 130 42 160 60 200 56 C 260 52 300 62 360 58 C 420 54 480 62 540 58 C 600 54 650 62 700 58 C 714 58 716 64 706 66 L 690 64 L 240 65 C 150 64 70 56 0 50 Z" fill="#FFFFFF" stroke="#B9CFE0" stroke-width="2"/>
<g fill="#FFFFFF" stroke="#B9CFE0" stroke-width="1.5"><circle cx="170" cy="16" r="5"/><circle cx="120" cy="40" r="4"/></g>]=])
set(DECOR_berries [=[
<g stroke="@OUTLINE@" stroke-width="1.5" fill="@ACCENT@">
<path d="M 260 92 L 262 104 M 262 92 L 272 102" stroke="@OUTLINE@" fill="none"/>
<circle cx="262" cy="106" r="6"/><circle cx="273" cy="103" r="6"/><circle cx="267" cy="113" r="5.5"/>
<path d="M 520 84 L 520 96 M 520 84 L 530 94" stroke="@OUTLINE@" fill="none"/>
<circle cx="520" cy="98" r="6"/><circle cx="531" cy="96" r="6"/><circle cx="525" cy="106" r="5.5"/>
<circle cx="700" cy="96" r="5.5"/><circle cx="708" cy="104" r="5"/></g>
<g fill="#FFFFFF" opacity="0.7"><circle cx="260" cy="104" r="1.8"/><circle cx="518" cy="96" r="1.8"/><circle cx="271" cy="101" r="1.6"/></g>]=])
set(BULB [=[<rect x="-2.5" y="-3" width="5" height="4" fill="@OUTLINE@"/><ellipse cx="0" cy="6" rx="4.5" ry="6.5"]=])
set(DECOR_lights [=[
<path d="M 20 96 Q 110 120 200 92 Q 300 116 400 86 Q 500 110 600 84 Q 650 100 700 86" fill="none" stroke="@OUTLINE@" stroke-width="2"/>
<g stroke="@OUTLINE@" stroke-width="1.2">
<g transform="translate(64 105)">@BULB@ fill="#FF6B6B"/></g><g transform="translate(150 104)">@BULB@ fill="#FFD93D"/></g>
<g transform="translate(250 100)">@BULB@ fill="#6BCB77"/></g><g transform="translate(350 98)">@BULB@ fill="#4D96FF"/></g>
<g transform="translate(450 95)">@BULB@ fill="#FF6B6B"/></g><g transform="translate(550 94)">@BULB@ fill="#FFD93D"/></g>
<g transform="translate(640 91)">@BULB@ fill="#6BCB77"/></g></g>]=])
set(STAR [=[<path d="M 0 -10 L 2.9 -4 L 9.5 -3.1 L 4.8 1.5 L 5.9 8.1 L 0 5 L -5.9 8.1 L -4.8 1.5 L -9.5 -3.1 L -2.9 -4 Z" fill="@ACCENT@" stroke="@OUTLINE@" stroke-width="1.5" stroke-linejoin="round"/>]=])
set(DECOR_stars [=[
<g transform="translate(150 26) scale(1.5)">@STAR@</g><g transform="translate(702 84) scale(1.35)">@STAR@</g>
<g transform="translate(300 104) scale(1.05)">@STAR@</g><g transform="translate(480 98) scale(1.2)">@STAR@</g>]=])
set(HEART [=[<path d="M 0 8 C -12 0 -10 -9 -4 -9 C -1.5 -9 0 -7 0 -5 C 0 -7 1.5 -9 4 -9 C 10 -9 12 0 0 8 Z" fill="@ACCENT@" stroke="@OUTLINE@" stroke-width="1.5"/>]=])
set(DECOR_hearts [=[
<g transform="translate(152 28) scale(1.5)">@HEART@</g><g transform="translate(702 86) scale(1.5)">@HEART@</g>
<g transform="translate(320 104) scale(1.2)">@HEART@</g><g transform="translate(540 96) scale(1.2)">@HEART@</g>]=])
set(DECOR_fireflies [=[
<g fill="#FFF3A0"><circle cx="120" cy="20" r="4"/><circle cx="260" cy="108" r="3.5"/><circle cx="420" cy="104" r="3"/><circle cx="600" cy="100" r="4"/><circle cx="706" cy="40" r="3.5"/></g>
<g fill="#FFF3A0" opacity="0.3"><circle cx="120" cy="20" r="9"/><circle cx="260" cy="108" r="8"/><circle cx="420" cy="104" r="7"/><circle cx="600" cy="100" r="9"/><circle cx="706" cy="40" r="8"/></g>]=])

#              bark    dark    light   leaf    leafdark accent  pattern decor
set(BRANCH_0  "#9A6A45 #5E3B22 #C0926A #72C150 #3E8A35 #FFFFFF grain leaves")
set(BRANCH_1  "#B98A5E #7A5434 #DDB68C #8CCB6A #4E9A45 #F7A8C8 grain blossom")
set(BRANCH_2  "#6E4A33 #402A1C #956B50 #F29B38 #C0602A #E2503A grain autumn")
set(BRANCH_3  "#F1ECE2 #4A4A4A #FFFFFF #A8D672 #6AA24A #FFFFFF birch leaves")
set(BRANCH_4  "#8CC665 #4F8A35 #B6E08E #5FAE4B #3A7A30 #FFFFFF rings leaves")
set(BRANCH_5  "#8E4F45 #5A2E28 #B3766A #7DBE5A #48893A #FFFFFF grain blossom")
set(BRANCH_6  "#7F6A5C #4C3E35 #A6917F #3E8E66 #276048 #FFFFFF grain snow")
set(BRANCH_7  "#E3544F #A8302D #FFFFFF #7FD8B0 #3FA882 #FF7FA8 stripes hearts")
set(BRANCH_8  "#D8A73A #96701A #F3D27A #B9D86A #7FA23E #FFF07A grain stars")
set(BRANCH_9  "#6F7046 #444528 #97985F #7FC46A #4E8E42 #FFFFFF dots leaves")
set(BRANCH_10 "#8A5A3C #583621 #B07F5E #6BB55A #3C8036 #D9344F grain berries")
set(BRANCH_11 "#5E4032 #36241B #83604F #5DA86A #356F43 #FFFFFF grain lights")
set(BRANCH_12 "#9C7FBF #65498A #C4AEE0 #9BD08A #5E9A55 #C9A0F0 stripes blossom")
set(BRANCH_13 "#5A8FC8 #2E5E92 #8EB9E6 #7ED3C6 #3C9C90 #FFE066 rings stars")
set(BRANCH_14 "#7A4A32 #4A2A1A #A06C50 #96C87A #5C9450 #FF8FB0 dots hearts")
set(BRANCH_15 "#A1503A #672E20 #C77A62 #E85A3A #A53624 #F2A93B rings autumn")
set(BRANCH_16 "#CFE3F2 #6F90B0 #FFFFFF #9AC8D8 #5E96AA #FFFFFF birch snow")
set(BRANCH_17 "#E9A0B8 #B0647E #FFD0DE #A7D98C #6AA65A #FFFFFF rings blossom")
set(BRANCH_18 "#3E4566 #22273F #616A94 #4E8A7A #2E5E52 #FFFFFF grain fireflies")

foreach(i RANGE 0 18)
  string(REPLACE " " ";" row "${BRANCH_${i}}")
  list(GET row 0 BARK)
  list(GET row 1 BARK_DARK)
  list(GET row 2 BARK_LIGHT)
  list(GET row 3 LEAF)
  list(GET row 4 LEAF_DARK)
  list(GET row 5 ACCENT)
  list(GET row 6 pattern)
  list(GET row 7 decor)
  set(PATTERN "${PATTERN_${pattern}}")
  set(DECOR "${DECOR_${decor}}")
  # Two passes: decorations embed shapes (a flower, a star) that carry placeholders of their own.
  foreach(pass 1 2)
    string(CONFIGURE "${PATTERN}" PATTERN @ONLY)
    string(CONFIGURE "${DECOR}" DECOR @ONLY)
  endforeach()
  set(WIDTH 720)
  set(HEIGHT 120)
  velloran_art_template(${BRANCH_DIR}/branch.svg.in branch/branch_${i})
  # Sharp at card size and in the level-end popups' larger slot on a 1080-wide phone.
  set(WIDTH 540)
  set(HEIGHT 90)
  velloran_art_template(${BRANCH_DIR}/branch.svg.in branch/branch_${i}_thumb)
endforeach()
