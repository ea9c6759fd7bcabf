# Backgrounds theme/theme_0 (default) .. theme/theme_18 and their shop thumbnails theme/theme_N_thumb,
# from one template with a table of colours, a decoration of the sky and a scenery on the ground.
set(THEME_DIR ${CMAKE_CURRENT_LIST_DIR})

set(CLOUD [=[<g fill="#FFFFFF" opacity="0.55"><ellipse cx="0" cy="0" rx="110" ry="44"/><ellipse cx="-70" cy="14" rx="70" ry="34"/><ellipse cx="80" cy="12" rx="80" ry="36"/><ellipse cx="10" cy="-28" rx="64" ry="40"/></g>]=])
set(DECOR_clouds [=[
<g transform="translate(320 420)">@CLOUD@</g><g transform="translate(1130 760) scale(0.8)">@CLOUD@</g>
<g transform="translate(480 1120) scale(0.7)">@CLOUD@</g><g transform="translate(220 220) scale(0.5)">@CLOUD@</g>]=])
set(DECOR_stars [=[
<g fill="@ACCENT@" opacity="0.8">
<circle cx="120" cy="140" r="4"/><circle cx="300" cy="260" r="3"/><circle cx="520" cy="120" r="5"/><circle cx="700" cy="330" r="3"/>
<circle cx="860" cy="160" r="4"/><circle cx="1300" cy="120" r="3"/><circle cx="1360" cy="520" r="4"/><circle cx="240" cy="600" r="3"/>
<circle cx="560" cy="720" r="4"/><circle cx="900" cy="620" r="3"/><circle cx="1200" cy="900" r="4"/><circle cx="180" cy="980" r="3"/>
<circle cx="760" cy="1000" r="3"/><circle cx="1040" cy="1180" r="4"/><circle cx="360" cy="1260" r="3"/><circle cx="640" cy="1400" r="3"/>
<circle cx="1280" cy="1320" r="3"/><circle cx="120" cy="1440" r="4"/><circle cx="980" cy="460" r="2.5"/><circle cx="420" cy="880" r="2.5"/></g>
<g fill="@ACCENT@" opacity="0.5"><path d="M 400 420 l 6 18 l 18 6 l -18 6 l -6 18 l -6 -18 l -18 -6 l 18 -6 Z"/>
<path d="M 1180 1560 l 5 15 l 15 5 l -15 5 l -5 15 l -5 -15 l -15 -5 l 15 -5 Z"/><path d="M 820 820 l 5 15 l 15 5 l -15 5 l -5 15 l -5 -15 l -15 -5 l 15 -5 Z"/></g>]=])
set(FLAKE [=[<g stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.8"><path d="M 0 -16 L 0 16 M -14 -8 L 14 8 M -14 8 L 14 -8"/></g>]=])
set(DECOR_snow [=[
<g transform="translate(160 200)">@FLAKE@</g><g transform="translate(420 520) scale(1.3)">@FLAKE@</g><g transform="translate(760 240)">@FLAKE@</g>
<g transform="translate(1240 620) scale(0.8)">@FLAKE@</g><g transform="translate(300 900)">@FLAKE@</g><g transform="translate(980 1040) scale(1.2)">@FLAKE@</g>
<g transform="translate(620 1300) scale(0.9)">@FLAKE@</g><g transform="translate(1300 1250)">@FLAKE@</g><g transform="translate(140 1380) scale(0.8)">@FLAKE@</g>]=])
set(DECOR_bubbles [=[
<g fill="none" stroke="#FFFFFF" stroke-width="5" opacity="0.55">
<circle cx="200" cy="300" r="40"/><circle cx="280" cy="380" r="18"/><circle cx="640" cy="620" r="30"/><circle cx="1250" cy="820" r="44"/>
<circle cx="1180" cy="900" r="16"/><circle cx="380" cy="1100" r="36"/><circle cx="900" cy="1300" r="24"/><circle cx="160" cy="1400" r="20"/></g>]=])
set(PETAL [=[<path d="M 0 0 C 10 -18 30 -18 34 0 C 30 14 10 14 0 0 Z" fill="@ACCENT@" opacity="0.6"/>]=])
set(DECOR_petals [=[
<g transform="translate(180 260) rotate(20)">@PETAL@</g><g transform="translate(560 180) rotate(-30)">@PETAL@</g>
<g transform="translate(820 560) rotate(60)">@PETAL@</g><g transform="translate(1280 700) rotate(-10)">@PETAL@</g>
<g transform="translate(300 820) rotate(100)">@PETAL@</g><g transform="translate(1000 1080) rotate(30)">@PETAL@</g>
<g transform="translate(520 1320) rotate(-60)">@PETAL@</g><g transform="translate(1220 1380) rotate(80)">@PETAL@</g>
<g transform="translate(140 1180) rotate(-20)">@PETAL@</g>]=])
set(HEART [=[<path d="M 0 16 C -24 0 -20 -18 -8 -18 C -3 -18 0 -14 0 -10 C 0 -14 3 -18 8 -18 C 20 -18 24 0 0 16 Z" fill="@ACCENT@" opacity="0.45"/>]=])
set(DECOR_hearts [=[
<g transform="translate(220 300)">@HEART@</g><g transform="translate(640 200) scale(0.7)">@HEART@</g>
<g transform="translate(1260 760) scale(1.2)">@HEART@</g><g transform="translate(380 860) scale(0.9)">@HEART@</g>
<g transform="translate(900 1180)">@HEART@</g><g transform="translate(180 1380) scale(0.8)">@HEART@</g>
<g transform="translate(1180 1360) scale(0.7)">@HEART@</g>]=])


# Sceneries, drawn on the ground of the 1440 x 3200 picture (y 2400 .. 3200): far layer in the far
# hill colour, near layer in the near hill colour, details in the accent.
set(NEAR_GROUND [=[<path d="M 0 2990 C 300 2920 560 2940 820 3000 C 1060 3055 1260 2970 1440 2980 L 1440 3200 L 0 3200 Z" fill="@HILL_NEAR@"/>]=])
set(SCENERY_hills [=[
<path d="M 0 2840 C 240 2750 480 2750 720 2820 C 960 2890 1200 2780 1440 2800 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.8"/>
<g fill="@HILL_NEAR@" opacity="0.9"><circle cx="300" cy="2800" r="60"/><circle cx="360" cy="2780" r="70"/><circle cx="1180" cy="2790" r="56"/><rect x="326" y="2800" width="12" height="70"/><rect x="1174" y="2800" width="12" height="60"/></g>
@NEAR_GROUND@]=])
set(SCENERY_meadow [=[
<path d="M 0 2860 C 240 2770 480 2770 720 2840 C 960 2910 1200 2800 1440 2820 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.8"/>
@NEAR_GROUND@
<g stroke="@HILL_FAR@" stroke-width="8" stroke-linecap="round"><path d="M 120 3000 L 120 2940 M 230 2990 L 230 2930 M 340 2985 L 340 2925 M 450 2992 L 450 2932 M 100 2955 L 470 2948"/></g>
<g fill="@ACCENT@"><circle cx="620" cy="3040" r="12"/><circle cx="700" cy="3080" r="10"/><circle cx="820" cy="3050" r="12"/><circle cx="980" cy="3100" r="11"/><circle cx="1100" cy="3040" r="12"/><circle cx="1240" cy="3090" r="10"/><circle cx="260" cy="3090" r="11"/><circle cx="400" cy="3130" r="12"/><circle cx="540" cy="3110" r="10"/></g>
<g fill="#FFE066"><circle cx="620" cy="3040" r="4"/><circle cx="820" cy="3050" r="4"/><circle cx="1100" cy="3040" r="4"/><circle cx="400" cy="3130" r="4"/></g>]=])
set(SCENERY_mountains [=[
<path d="M 0 2760 L 180 2520 L 300 2640 L 470 2400 L 640 2660 L 780 2560 L 960 2760 L 1130 2460 L 1300 2650 L 1440 2560 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@"/>
<g fill="@ACCENT@" opacity="0.9"><path d="M 470 2400 L 418 2474 L 448 2462 L 470 2490 L 494 2460 L 526 2480 Z"/><path d="M 1130 2460 L 1080 2530 L 1108 2520 L 1130 2545 L 1152 2518 L 1176 2526 Z"/><path d="M 180 2520 L 146 2566 L 168 2560 L 182 2578 L 198 2558 L 214 2566 Z"/></g>
<path d="M 0 2900 C 200 2820 420 2840 640 2890 C 860 2940 1100 2840 1440 2870 L 1440 3200 L 0 3200 Z" fill="@HILL_NEAR@" opacity="0.75"/>
@NEAR_GROUND@]=])
set(SCENERY_city [=[
<defs>
  <pattern id="windows" width="40" height="52" patternUnits="userSpaceOnUse"><rect x="12" y="14" width="16" height="20" fill="@ACCENT@" opacity="0.75"/></pattern>
  <g id="skyline"><rect x="60" y="2620" width="140" height="600"/><rect x="220" y="2500" width="120" height="720"/><rect x="360" y="2680" width="160" height="540"/>
  <rect x="540" y="2560" width="110" height="660"/><rect x="670" y="2440" width="150" height="780"/><rect x="840" y="2640" width="130" height="580"/>
  <rect x="990" y="2540" width="120" height="680"/><rect x="1130" y="2660" width="160" height="560"/><rect x="1300" y="2580" width="110" height="640"/></g>
</defs>
<use xlink:href="#skyline" fill="@HILL_FAR@"/>
<use xlink:href="#skyline" fill="url(#windows)"/>
<path d="M 735 2440 L 745 2360 L 755 2440 Z" fill="@HILL_FAR@"/>
@NEAR_GROUND@]=])
set(PINE [=[<path d="M 0 -230 L 70 -90 L 36 -90 L 100 30 L 56 30 L 120 150 L -120 150 L -56 30 L -100 30 L -36 -90 L -70 -90 Z"/><rect x="-16" y="150" width="32" height="50"/>]=])
set(SCENERY_pines [=[
<path d="M 0 2860 C 240 2800 480 2800 720 2840 C 960 2880 1200 2810 1440 2830 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.7"/>
<g fill="@HILL_FAR@"><g transform="translate(180 2680) scale(0.8)">@PINE@</g><g transform="translate(400 2650) scale(0.95)">@PINE@</g><g transform="translate(600 2700) scale(0.7)">@PINE@</g>
<g transform="translate(900 2660) scale(0.9)">@PINE@</g><g transform="translate(1100 2700) scale(0.75)">@PINE@</g><g transform="translate(1300 2650) scale(0.95)">@PINE@</g></g>
<g fill="@ACCENT@" opacity="0.85"><path d="M 400 2432 L 440 2512 L 360 2512 Z"/><path d="M 1300 2432 L 1340 2512 L 1260 2512 Z"/><path d="M 900 2453 L 936 2525 L 864 2525 Z"/></g>
@NEAR_GROUND@
<g fill="@HILL_FAR@" opacity="0.9"><g transform="translate(90 2960) scale(0.6)">@PINE@</g><g transform="translate(1350 2940) scale(0.65)">@PINE@</g></g>]=])
set(SCENERY_sea [=[
<rect x="0" y="2700" width="1440" height="500" fill="@HILL_FAR@"/>
<g fill="@SUN@" opacity="0.6"><rect x="1000" y="2720" width="160" height="8" rx="4"/><rect x="1020" y="2750" width="120" height="8" rx="4"/><rect x="1040" y="2780" width="80" height="8" rx="4"/></g>
<g fill="none" stroke="@ACCENT@" stroke-width="6" stroke-linecap="round" opacity="0.6"><path d="M 120 2760 q 30 -16 60 0 t 60 0"/><path d="M 560 2800 q 30 -16 60 0 t 60 0"/><path d="M 300 2860 q 30 -16 60 0 t 60 0"/><path d="M 880 2850 q 30 -16 60 0 t 60 0"/></g>
<path d="M 1180 2700 l 40 -90 l 4 90 Z M 1228 2700 l 0 -110 l 50 100 Z" fill="@ACCENT@" opacity="0.85"/>
<path d="M 1170 2700 L 1290 2700 L 1270 2724 L 1190 2724 Z" fill="@HILL_NEAR@"/>
<path d="M 0 2960 C 300 2900 640 2930 900 2990 C 1120 3040 1300 3000 1440 2990 L 1440 3200 L 0 3200 Z" fill="@HILL_NEAR@"/>]=])
set(SCENERY_dunes [=[
<path d="M 0 2800 C 200 2720 420 2720 640 2790 C 860 2860 1100 2730 1440 2770 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.85"/>
<g fill="@ACCENT@"><path d="M 1040 2790 l 0 -120 a 22 22 0 0 1 44 0 l 0 120 Z"/><path d="M 1040 2730 l -30 0 l 0 -40 a 14 14 0 0 1 28 0 l 0 16 l 2 0 Z"/><path d="M 1084 2750 l 28 0 l 0 -50 a 14 14 0 0 0 -28 0 Z"/>
<path d="M 300 2790 l 0 -70 a 16 16 0 0 1 32 0 l 0 70 Z"/></g>
@NEAR_GROUND@]=])
set(HOUSE [=[<rect x="-60" y="-80" width="120" height="80" fill="#FFF6EA"/><path d="M -78 -76 L 0 -150 L 78 -76 Z" fill="@ACCENT@"/><rect x="-16" y="-46" width="32" height="46" fill="@HILL_FAR@"/><rect x="26" y="-62" width="22" height="22" fill="@SKY_TOP@"/>]=])
set(SCENERY_village [=[
<path d="M 0 2840 C 240 2760 480 2760 720 2820 C 960 2880 1200 2780 1440 2800 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.85"/>
<g transform="translate(260 2800) scale(0.8)">@HOUSE@</g><g transform="translate(520 2810)">@HOUSE@</g>
<g transform="translate(960 2842) scale(0.7)">@HOUSE@</g><g transform="translate(1190 2810) scale(0.9)">@HOUSE@</g>
@NEAR_GROUND@]=])
set(TOWER [=[<rect x="-50" y="-300" width="100" height="300"/><path d="M -60 -300 L 60 -300 L 60 -340 L 36 -340 L 36 -316 L 12 -316 L 12 -340 L -12 -340 L -12 -316 L -36 -316 L -36 -340 L -60 -340 Z"/>]=])
set(SCENERY_castle [=[
<g fill="@HILL_FAR@"><rect x="430" y="2640" width="580" height="300"/><g transform="translate(430 2820)">@TOWER@</g><g transform="translate(1010 2820)">@TOWER@</g>
<g transform="translate(720 2780) scale(1.3)">@TOWER@</g></g>
<path d="M 720 2336 L 720 2256 L 790 2278 L 720 2300" fill="@ACCENT@" stroke="@HILL_FAR@" stroke-width="6"/>
<g fill="@ACCENT@" opacity="0.8"><rect x="702" y="2520" width="36" height="50" rx="18"/><rect x="412" y="2600" width="36" height="44" rx="18"/><rect x="992" y="2600" width="36" height="44" rx="18"/></g>
<path d="M 0 2870 C 260 2800 520 2820 720 2860 C 920 2900 1180 2810 1440 2840 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.6"/>
@NEAR_GROUND@]=])
set(SCENERY_reef [=[
<path d="M 0 2860 C 300 2820 600 2840 900 2870 C 1140 2890 1300 2850 1440 2860 L 1440 3200 L 0 3200 Z" fill="@HILL_FAR@" opacity="0.7"/>
<g fill="none" stroke="@HILL_FAR@" stroke-width="16" stroke-linecap="round"><path d="M 220 3000 C 190 2920 250 2860 220 2760 C 200 2700 230 2660 220 2620"/><path d="M 280 3000 C 300 2940 260 2880 290 2820"/><path d="M 1240 3000 C 1270 2910 1210 2840 1250 2740 C 1270 2690 1240 2650 1250 2600"/></g>
<g fill="none" stroke="@ACCENT@" stroke-width="18" stroke-linecap="round" opacity="0.9"><path d="M 700 2990 L 700 2880 M 700 2930 L 650 2870 M 700 2910 L 760 2850 M 650 2870 L 640 2830 M 760 2850 L 780 2810"/></g>
<g fill="@HILL_FAR@"><ellipse cx="460" cy="2995" rx="90" ry="50"/><ellipse cx="1000" cy="2990" rx="70" ry="40"/></g>
@NEAR_GROUND@]=])
set(SCENERY_candy [=[
<g fill="none" stroke-width="44" opacity="0.45"><path d="M 160 2960 A 560 560 0 0 1 1280 2960" stroke="@ACCENT@"/><path d="M 204 2960 A 516 516 0 0 1 1236 2960" stroke="@SUN@"/><path d="M 248 2960 A 472 472 0 0 1 1192 2960" stroke="@HILL_FAR@"/></g>
<g fill="@HILL_FAR@"><circle cx="80" cy="2960" r="110"/><circle cx="260" cy="2930" r="130"/><circle cx="460" cy="2970" r="110"/><circle cx="980" cy="2970" r="110"/><circle cx="1180" cy="2930" r="130"/><circle cx="1380" cy="2960" r="110"/></g>
<g fill="@HILL_NEAR@"><circle cx="0" cy="3090" r="140"/><circle cx="240" cy="3060" r="150"/><circle cx="520" cy="3080" r="140"/><circle cx="800" cy="3050" r="150"/><circle cx="1080" cy="3080" r="140"/><circle cx="1360" cy="3060" r="150"/><rect x="0" y="3080" width="1440" height="120"/></g>]=])

#              sky top  sky low  sun      hill far hill near accent  decor   scenery
set(THEME_0  "#BFE6F7 #EAF7F0 #FFF2B3 #A8D8A0 #8CCB86 #F7A8C8 clouds meadow")
set(THEME_1  "#FFC9A8 #FFE9C7 #FFE08A #E79A83 #F3D7A8 #FFFFFF clouds sea")
set(THEME_2  "#2C3E66 #56628F #F4F1D0 #3A4A70 #2E3C5E #FFE9A0 stars city")
set(THEME_3  "#D6E9F5 #F4FAFD #FFFFFF #8FAEC4 #F4F8FB #FFFFFF snow pines")
set(THEME_4  "#E9F5D8 #FFF3F6 #FFF6C8 #C9E7B0 #B2DB96 #F08A8A petals village")
set(THEME_5  "#9ED8E8 #D9F2F5 #FFF5C0 #4FA3BF #E9DDB8 #FF8C7A bubbles reef")
set(THEME_6  "#DCCFF0 #F6F0FB #FFF0F8 #B7A2DD #C9B8E8 #F28AB6 hearts castle")
set(THEME_7  "#F8DFB8 #FDF1DE #FFD68A #C9824A #D99E5E #F2C14E petals pines")
set(THEME_8  "#F9E3B5 #FDF3DC #FFE9A0 #EFC98A #E3B470 #7FB069 clouds dunes")
set(THEME_9  "#CDEBD5 #EEF8EF #FFF7C9 #8CC79A #6FB683 #FFFFFF clouds hills")
set(THEME_10 "#FFD6E8 #FFF1F7 #FFFFFF #FFB3D1 #FFE3EF #FF7FAF hearts candy")
set(THEME_11 "#7A6BA8 #E7A9B5 #FFE3B0 #5C4E88 #4A3F73 #FFF3D0 stars mountains")
set(THEME_12 "#CFF3E8 #F1FCF8 #FFFDE0 #7CCFC0 #F5EBC8 #FFFFFF bubbles sea")
set(THEME_13 "#FFF3B8 #FFFBE6 #FFFFFF #E6D27A #D9C45E #E8773A clouds meadow")
set(THEME_14 "#C9D3DE #EEF2F6 #FFFFFF #98A8B8 #B4C0CC #FFE9A0 clouds city")
set(THEME_15 "#1E1A3A #47326E #F9E7FF #3E3578 #251F45 #FFD36E stars castle")
set(THEME_16 "#FBE1E6 #FFF6F7 #FFFFFF #D7A3B8 #F4BFCB #FFFFFF petals mountains")
set(THEME_17 "#FFDCC2 #FFEEDD #FFFFFF #F6B89A #FFE6D4 #8FD3C9 bubbles candy")
set(THEME_18 "#1F3B4D #3F7A78 #E8FFF4 #1D3443 #162A36 #C8FFE8 stars pines")

foreach(i RANGE 0 18)
  string(REPLACE " " ";" row "${THEME_${i}}")
  list(GET row 0 SKY_TOP)
  list(GET row 1 SKY_BOTTOM)
  list(GET row 2 SUN)
  list(GET row 3 HILL_FAR)
  list(GET row 4 HILL_NEAR)
  list(GET row 5 ACCENT)
  list(GET row 6 decor)
  list(GET row 7 scenery)
  set(DECOR "${DECOR_${decor}}")
  set(SCENERY "${SCENERY_${scenery}}")
  # Two passes: decorations and sceneries embed shapes (a cloud, a pine) with placeholders of their own.
  foreach(pass 1 2)
    string(CONFIGURE "${DECOR}" DECOR @ONLY)
    string(CONFIGURE "${SCENERY}" SCENERY @ONLY)
  endforeach()
  set(WIDTH 1440)
  set(HEIGHT 3200)
  set(VIEWBOX "0 0 1440 3200")
  velloran_art_template(${THEME_DIR}/theme.svg.in theme/theme_${i})
  # The shop card's picture: what a 3:4 phone shows, at a size that stays sharp in the level-end
  # popups' 660 x 880 slot on a 1080-wide phone (about 500 pixels wide there).
  set(WIDTH 405)
  set(HEIGHT 540)
  set(VIEWBOX "0 1280 1440 1920")
  velloran_art_template(${THEME_DIR}/theme.svg.in theme/theme_${i}_thumb)
endforeach()
