// The map page: draws the package's records (embedded as JSON) with Leaflet
// on a plain background with a degree grid and a scale, and fetches nothing.
// Records are drawn one by one where few are in view and gathered into
// counted clusters where many are; labels go where they meet nothing.
(function () {
  'use strict';

  var data = JSON.parse(document.getElementById('zeb-map-data').textContent);
  var records = data.records;
  var DEG = '\u00b0';

  // The kinds in the order of the key and of the labels' precedence.
  var KINDS = [
    { kind: 'airport', text: 'Airport' },
    { kind: 'runway', text: 'Runway, to length and heading' },
    { kind: 'vor', text: 'VOR, ' + 'its 40 NM range' },
    { kind: 'ndb', text: 'NDB, its range' },
    { kind: 'atis', text: 'ATIS position' },
    { kind: 'point', text: 'Point record' },
    { kind: 'object', text: 'Scenery object' },
    { kind: 'geo_area', text: 'Geographic area (listed below)' }
  ];
  var KIND_TEXT = {
    airport: 'airport', runway: 'runway', vor: 'VOR', ndb: 'NDB', atis: 'ATIS entry', point: 'point record',
    object: 'scenery object', geo_area: 'geographic area'
  };
  function plural(kind, n) {
    if (n === 1) return KIND_TEXT[kind];
    return kind === 'atis' ? 'ATIS entries' : KIND_TEXT[kind] + 's';
  }
  var LABEL_ORDER = { airport: 0, vor: 1, ndb: 2, atis: 3, point: 4 };
  var MARKER_KINDS = { airport: true, vor: true, ndb: true, atis: true, point: true };

  // Beyond these many in view, markers are gathered into clusters of a
  // cell of the screen, and runways and object boxes are left out.
  var MARKER_LIMIT = 1500;
  var SHAPE_LIMIT = 1500;
  var CLUSTER_CELL = 56;
  var MAX_ZOOM = 17;

  function svgShape(kind) {
    var open = '<svg width="16" height="16" viewBox="-8 -8 16 16" aria-hidden="true">';
    switch (kind) {
      case 'airport': return open + '<circle r="5.5"/></svg>';
      case 'vor': {
        var points = [];
        for (var k = 0; k < 6; ++k) {
          points.push((6.5 * Math.cos(k * Math.PI / 3)).toFixed(2) + ',' + (6.5 * Math.sin(k * Math.PI / 3)).toFixed(2));
        }
        return open + '<polygon points="' + points.join(' ') + '"/><circle r="1.5"/></svg>';
      }
      case 'ndb': return open + '<circle r="5.5"/><circle class="zeb-dot" r="1.6"/></svg>';
      case 'point': return open + '<rect x="-3.5" y="-3.5" width="7" height="7"/></svg>';
      case 'atis': return open + '<polygon points="0,-6 5.5,4.5 -5.5,4.5"/></svg>';
      case 'object': return open + '<rect x="-6" y="-4" width="12" height="8"/></svg>';
      default: return open + '</svg>';
    }
  }

  // Where the map is cut: as the SVG map is, outside the package's bounds
  // where it has them (at the 180th meridian, or between their east and
  // west edges for bounds across it), else in the widest gap between its
  // longitudes, so that a package across the 180th meridian is one piece.
  function seamOf() {
    // A view or bounds across the meridian (west east of east): cut in the
    // middle of the gap outside them.
    var box = data.view || data.bounds;
    if (box && box[1] > box[3]) return box[3] + (box[1] - box[3]) / 2;
    if (data.bounds && data.bounds[1] <= data.bounds[3]) return -180;
    var lons = [];
    records.forEach(function (r) {
      if (!r.p) return;
      lons.push(r.p[1]);
      if (r.o) r.o.forEach(function (q) { lons.push(q[1]); });
    });
    if (lons.length < 2) return -180;
    lons.sort(function (a, b) { return a - b; });
    var seam = -180, widest = lons[0] + 360 - lons[lons.length - 1];
    for (var i = 1; i < lons.length; ++i) {
      if (lons[i] - lons[i - 1] > widest) { widest = lons[i] - lons[i - 1]; seam = lons[i]; }
    }
    return seam;
  }
  var seam = seamOf();
  function unwrap(lng) { return lng < seam ? lng + 360 : lng; }
  function latLng(p) { return L.latLng(p[0], unwrap(p[1])); }

  // An outline is moved whole, so that it stays one piece: each corner
  // lies within half a turn of the record's own place (a box round the
  // whole world keeps its width).
  records.forEach(function (r) {
    if (!r.p || !r.o) return;
    var c = unwrap(r.p[1]);
    r.ring = r.o.map(function (q) {
      var v = q[1] + (c - r.p[1]);
      while (v - c > 180) v -= 360;
      while (v - c < -180) v += 360;
      return [q[0], v];
    });
  });

  // The extent of what is drawn, for the first view and the projection.
  function extentOf() {
    if (data.view) {
      var east = data.view[1] > data.view[3] ? data.view[3] + 360 : data.view[3];
      return { s: data.view[0], w: data.view[1], n: data.view[2], e: east };
    }
    var x = { s: 90, n: -90, w: 540, e: -540 };
    function take(lat, unwrapped) {
      x.s = Math.min(x.s, lat); x.n = Math.max(x.n, lat);
      x.w = Math.min(x.w, unwrapped); x.e = Math.max(x.e, unwrapped);
    }
    records.forEach(function (r) {
      if (!r.p) return;
      take(r.p[0], unwrap(r.p[1]));
      if (r.ring) r.ring.forEach(function (q) { take(q[0], q[1]); });
    });
    if (data.bounds) {
      take(data.bounds[0], unwrap(data.bounds[1]));
      take(data.bounds[2], unwrap(data.bounds[3]));
    }
    if (x.s > x.n) return { s: -0.5, w: -0.5, n: 0.5, e: 0.5 };
    return x;
  }
  var extent = extentOf();

  // The package's own projection: equirectangular, true to scale at the
  // middle latitude of what it holds, as the SVG map draws it.
  var midLat = Math.max(-80, Math.min(80, (extent.s + extent.n) / 2));
  var cosMid = Math.cos(midLat * Math.PI / 180);
  var crs = L.extend({}, L.CRS.Earth, {
    code: 'zeb-equirectangular',
    projection: L.Projection.LonLat,
    transformation: new L.Transformation(cosMid / 360, 0.5, -1 / 360, 0.25),
    wrapLng: undefined,
    infinite: true
  });

  var map = L.map('zeb-map', {
    crs: crs, minZoom: 0, maxZoom: MAX_ZOOM, zoomSnap: 0.25, attributionControl: false,
    keyboard: true, renderer: L.svg({ padding: 0.5 })
  });
  L.control.scale({ metric: true, imperial: true, maxWidth: 160 }).addTo(map);
  map.createPane('zeb-grid').style.zIndex = 250;
  map.createPane('zeb-ranges').style.zIndex = 350;
  var labelPane = map.createPane('zeb-labels');
  labelPane.style.zIndex = 650;
  labelPane.classList.add('zeb-labels-pane');
  var gridRenderer = L.svg({ pane: 'zeb-grid', padding: 0.5 });
  var rangeRenderer = L.svg({ pane: 'zeb-ranges', padding: 0.5 });

  var span = Math.max(extent.n - extent.s, (extent.e - extent.w) * cosMid, 0.1);
  var margin = span * 0.05;
  map.fitBounds([[extent.s - margin, extent.w - margin], [extent.n + margin, extent.e + margin]]);

  if (data.bounds) {
    L.rectangle([[data.bounds[0], unwrap(data.bounds[1])], [data.bounds[2], unwrap(data.bounds[3])]],
      { className: 'zeb-bounds', interactive: false, renderer: gridRenderer, fill: false }).addTo(map);
  }

  // A grid of the located records by whole degrees, to find those in view.
  var cells = new Map();
  records.forEach(function (r, i) {
    if (r.k === 'geo_area') return;
    if (!r.p) return;
    var key = Math.floor(r.p[0]) * 1000 + Math.floor(unwrap(r.p[1]));
    var cell = cells.get(key);
    if (!cell) cells.set(key, cell = []);
    cell.push(i);
  });
  // A box wider than a cell (an object across the world) is kept apart.
  var wide = [];
  records.forEach(function (r, i) {
    if (!r.ring) return;
    var la = r.ring.map(function (q) { return q[0]; }), lo = r.ring.map(function (q) { return q[1]; });
    r.box = [Math.min.apply(null, la), Math.min.apply(null, lo), Math.max.apply(null, la), Math.max.apply(null, lo)];
    if (r.box[2] - r.box[0] > 1 || r.box[3] - r.box[1] > 1) wide.push(i);
  });

  var hidden = {};          // kind -> true when its switch is off
  var hideExcluded = false;
  var selected = -1;
  var layers = L.layerGroup().addTo(map);
  var rendered = null;      // the area and zoom last drawn
  var drawnElements = new Map();  // record index -> its element

  function shown(r) {
    return !hidden[r.k] && !(hideExcluded && r.x);
  }

  function inView(bounds) {
    var s = Math.floor(bounds.getSouth()), n = Math.floor(bounds.getNorth());
    var w = Math.floor(bounds.getWest()), e = Math.floor(bounds.getEast());
    var out = [];
    var seen = new Set();
    if ((n - s + 1) * (e - w + 1) > cells.size * 4) {
      cells.forEach(function (cell) { cell.forEach(function (i) { out.push(i); }); });
    } else {
      for (var la = s; la <= n; ++la) {
        for (var lo = w; lo <= e; ++lo) {
          var cell = cells.get(la * 1000 + lo);
          if (cell) for (var k = 0; k < cell.length; ++k) out.push(cell[k]);
        }
      }
    }
    out.forEach(function (i) { seen.add(i); });
    wide.forEach(function (i) { if (!seen.has(i)) out.push(i); });
    return out.filter(function (i) {
      var r = records[i];
      if (!shown(r)) return false;
      if (r.box) {
        return r.box[0] <= bounds.getNorth() && r.box[2] >= bounds.getSouth() &&
          r.box[1] <= bounds.getEast() && r.box[3] >= bounds.getWest();
      }
      return bounds.contains([r.p[0], unwrap(r.p[1])]);
    });
  }

  function tag(element, r, i) {
    element.setAttribute('data-ident', r.d);
    element.setAttribute('data-kind', r.k);
    if (r.x) element.setAttribute('data-excluded', r.x);
    if (r.k === 'runway') element.setAttribute('data-airport', records[r.ap].d);
    element.setAttribute('tabindex', '0');
    element.setAttribute('role', 'button');
    element.setAttribute('aria-label', KIND_TEXT[r.k] + ' ' + (r.l || r.d));
    element.addEventListener('keydown', function (event) {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        event.stopPropagation();
        select(i, false);
      }
    });
    if (i === selected) element.classList.add('zeb-selected');
    drawnElements.set(i, element);
  }

  // An icon per kind, and per offset for records drawn beside another at
  // the same place.
  var icons = {};
  function iconOf(r, shift) {
    var key = r.k + (r.x ? '-x' : '') + (shift ? ':' + shift[0] + ',' + shift[1] : '');
    if (!icons[key]) {
      icons[key] = L.divIcon({
        className: 'zeb-marker zeb-' + r.k + (r.x ? ' zeb-excluded' : ''),
        html: svgShape(r.k), iconSize: [16, 16], iconAnchor: shift ? [8 - shift[0], 8 - shift[1]] : [8, 8]
      });
    }
    return icons[key];
  }

  function drawMarker(i, shift) {
    var r = records[i];
    var ll = latLng(r.p);
    if (r.rg && !hidden.ranges) {
      L.circle(ll, {
        radius: r.rg * 1000, renderer: rangeRenderer, interactive: false,
        className: 'zeb-range zeb-range-' + r.k + (r.x ? ' zeb-excluded' : '')
      }).addTo(layers);
    }
    var marker = L.marker(ll, { icon: iconOf(r, shift), keyboard: true, title: r.l || r.d });
    marker.on('click', function () { select(i, false); });
    marker.addTo(layers);
    tag(marker.getElement(), r, i);
  }

  function drawShape(i) {
    var r = records[i];
    var shape = L.polygon(r.ring, {
      className: 'zeb-shape zeb-' + r.k + (r.x ? ' zeb-excluded' : ''), weight: r.k === 'runway' ? 0.5 : 1
    });
    shape.on('click', function () { select(i, false); });
    shape.addTo(layers);
    tag(shape.getElement(), r, i);
  }

  function drawCluster(members, latlng, excludedAll) {
    var size = members.length < 10 ? 26 : members.length < 100 ? 32 : members.length < 1000 ? 38 : 46;
    var marker = L.marker(latlng, {
      icon: L.divIcon({
        className: 'zeb-cluster' + (excludedAll ? ' zeb-cluster-excluded' : ''),
        html: '<span>' + members.length + '</span>', iconSize: [size, size]
      }),
      keyboard: true, title: members.length + ' records: zoom in'
    });
    marker.on('click', function () {
      var b = L.latLngBounds(members.map(function (i) { return latLng(records[i].p); }));
      if (b.getNorth() - b.getSouth() < 1e-6 && b.getEast() - b.getWest() < 1e-6) {
        map.setView(b.getCenter(), Math.min(MAX_ZOOM, map.getZoom() + 3));
      } else {
        map.fitBounds(b.pad(0.1), { maxZoom: MAX_ZOOM });
      }
    });
    marker.addTo(layers);
    var element = marker.getElement();
    element.setAttribute('data-kind', 'cluster');
    element.setAttribute('data-count', String(members.length));
    element.addEventListener('keydown', function (event) {
      if (event.key === 'Enter') marker.fire('click');
    });
    return size;
  }

  // Labels: placed in order of precedence at the first spot beside their
  // marker that meets no marker and no label already placed; a label with
  // no such spot is left out until the zoom makes room.
  var measure = document.createElement('canvas').getContext('2d');
  measure.font = '11px "DejaVu Sans", Verdana, sans-serif';
  var SPOTS = [[11, -7], [11, -19], [11, 5], ['l', -7], ['l', -19], ['l', 5], ['c', -22], ['c', 9]];

  function BoxIndex() { this.cells = new Map(); }
  BoxIndex.prototype.keys = function (b, visit) {
    for (var x = Math.floor(b[0] / 64); x <= Math.floor(b[2] / 64); ++x) {
      for (var y = Math.floor(b[1] / 64); y <= Math.floor(b[3] / 64); ++y) {
        if (visit(x * 100003 + y) === false) return false;
      }
    }
    return true;
  };
  BoxIndex.prototype.add = function (b) {
    var cells = this.cells;
    this.keys(b, function (k) {
      var c = cells.get(k);
      if (!c) cells.set(k, c = []);
      c.push(b);
    });
  };
  BoxIndex.prototype.free = function (b) {
    var cells = this.cells;
    return this.keys(b, function (k) {
      var c = cells.get(k);
      if (!c) return true;
      for (var i = 0; i < c.length; ++i) {
        var o = c[i];
        if (b[0] < o[2] && o[0] < b[2] && b[1] < o[3] && o[1] < b[3]) return false;
      }
      return true;
    });
  };

  function placeLabels(markers, taken, places) {
    labelPane.textContent = '';
    var order = markers.filter(function (i) { return records[i].l; });
    order.sort(function (a, b) { return LABEL_ORDER[records[a].k] - LABEL_ORDER[records[b].k] || a - b; });
    var fragment = document.createDocumentFragment();
    order.forEach(function (i) {
      var r = records[i];
      var at = places.get(i);
      var width = Math.ceil(measure.measureText(r.l).width) + 2;
      for (var s = 0; s < SPOTS.length; ++s) {
        var dx = SPOTS[s][0] === 'l' ? -11 - width : SPOTS[s][0] === 'c' ? -width / 2 : SPOTS[s][0];
        var box = [at.x + dx, at.y + SPOTS[s][1], at.x + dx + width, at.y + SPOTS[s][1] + 14];
        if (!taken.free(box)) continue;
        taken.add(box);
        var label = document.createElement('div');
        label.className = 'zeb-label' + (r.x ? ' zeb-excluded' : '');
        label.textContent = r.l;
        label.setAttribute('data-label-of', r.d);
        label.style.transform = 'translate(' + Math.round(box[0]) + 'px,' + Math.round(box[1]) + 'px)';
        fragment.appendChild(label);
        return;
      }
    });
    labelPane.appendChild(fragment);
  }

  function render(force) {
    var started = performance.now();
    var view = map.getBounds();
    var zoom = map.getZoom();
    if (!force && rendered && rendered.zoom === zoom && rendered.bounds.contains(view)) return;
    var bounds = view.pad(0.25);
    rendered = { zoom: zoom, bounds: bounds };
    layers.clearLayers();
    drawnElements.clear();
    drawGrid(bounds);

    var visible = inView(bounds);
    var markers = [], shapes = [];
    visible.forEach(function (i) { (MARKER_KINDS[records[i].k] ? markers : shapes).push(i); });

    var taken = new BoxIndex();
    var single = markers;
    var clusters = 0;
    if (markers.length > MARKER_LIMIT && zoom < MAX_ZOOM) {
      var groups = new Map();
      markers.forEach(function (i) {
        var p = map.latLngToLayerPoint(latLng(records[i].p));
        var key = Math.floor(p.x / CLUSTER_CELL) * 100003 + Math.floor(p.y / CLUSTER_CELL);
        var g = groups.get(key);
        if (!g) groups.set(key, g = []);
        g.push(i);
      });
      single = [];
      groups.forEach(function (g) {
        if (g.length === 1) { single.push(g[0]); return; }
        var lat = 0, lng = 0, excludedAll = true;
        g.forEach(function (i) {
          lat += records[i].p[0]; lng += unwrap(records[i].p[1]);
          if (!records[i].x) excludedAll = false;
        });
        var centre = L.latLng(lat / g.length, lng / g.length);
        var half = drawCluster(g, centre, excludedAll) / 2;
        var c = map.latLngToLayerPoint(centre);
        taken.add([c.x - half, c.y - half, c.x + half, c.y + half]);
        ++clusters;
      });
    }
    if (shapes.length <= SHAPE_LIMIT) shapes.forEach(drawShape);
    // Markers that would cover one another (an ATIS entry at its airport)
    // are set around the first, which keeps its place.
    single.sort(function (a, b) { return LABEL_ORDER[records[a].k] - LABEL_ORDER[records[b].k] || a - b; });
    var spots = new Map();
    var places = new Map();
    single.forEach(function (i) {
      var p = map.latLngToLayerPoint(latLng(records[i].p));
      var key = Math.round(p.x / 6) * 100003 + Math.round(p.y / 6);
      var n = spots.get(key) || 0;
      spots.set(key, n + 1);
      var shift = null;
      if (n > 0) {
        var angle = Math.PI * (0.75 + 0.4 * (n - 1)), radius = 15 + 4 * Math.floor((n - 1) / 15);
        shift = [Math.round(radius * Math.cos(angle)), Math.round(radius * Math.sin(angle))];
        p = L.point(p.x + shift[0], p.y + shift[1]);
      }
      drawMarker(i, shift);
      places.set(i, p);
      taken.add([p.x - 7, p.y - 7, p.x + 7, p.y + 7]);
    });
    placeLabels(single, taken, places);
    window.zebMap.lastRender = {
      ms: performance.now() - started, markers: single.length, clusters: clusters,
      shapes: shapes.length <= SHAPE_LIMIT ? shapes.length : 0
    };
  }

  // The degree grid: a step of 1, 2, 2.5 or 5 times a power of ten, or
  // 15 to 60 degrees, near a sixth of what is in view, labelled along the
  // edges.
  function niceStep(extentDegrees) {
    var raw = extentDegrees / 6;
    if (raw > 10) return raw <= 15 ? 15 : raw <= 20 ? 20 : raw <= 30 ? 30 : raw <= 45 ? 45 : 60;
    var power = Math.pow(10, Math.floor(Math.log10(raw)));
    var steps = [1, 2, 2.5, 5, 10];
    for (var k = 0; k < steps.length; ++k) if (steps[k] * power >= raw) return steps[k] * power;
    return 10 * power;
  }
  function degrees(v, step, positive, negative) {
    var decimals = 0;
    while (decimals < 6 && Math.abs(Math.round(step * Math.pow(10, decimals)) - step * Math.pow(10, decimals)) > 1e-9) {
      ++decimals;
    }
    return Math.abs(v).toFixed(decimals) + DEG + (v < 0 ? negative : positive);
  }
  var gridLayer = L.layerGroup().addTo(map);
  var gridLines = { step: 0, lats: [], lons: [] };
  function drawGrid(bounds) {
    gridLayer.clearLayers();
    var view = map.getBounds();
    var step = niceStep(Math.max(view.getNorth() - view.getSouth(), (view.getEast() - view.getWest()) * cosMid));
    var s = Math.max(bounds.getSouth(), -90), n = Math.min(bounds.getNorth(), 90);
    var w = bounds.getWest(), e = bounds.getEast();
    var lats = [], lons = [];
    for (var lat = Math.ceil(s / step) * step; lat <= n; lat += step) {
      lats.push(lat);
      L.polyline([[lat, w], [lat, e]], { className: 'zeb-grid-line', interactive: false, renderer: gridRenderer })
        .addTo(gridLayer);
    }
    for (var lng = Math.ceil(w / step) * step; lng <= e; lng += step) {
      lons.push(lng);
      L.polyline([[s, lng], [n, lng]], { className: 'zeb-grid-line', interactive: false, renderer: gridRenderer })
        .addTo(gridLayer);
    }
    gridLines = { step: step, lats: lats, lons: lons };
    gridLabels();
  }
  var gridLabelBox = document.getElementById('zeb-grid-labels');
  document.getElementById('zeb-map').appendChild(gridLabelBox);
  function gridLabels() {
    gridLabelBox.textContent = '';
    var size = map.getSize();
    var step = gridLines.step;
    gridLines.lats.forEach(function (lat) {
      var y = map.latLngToContainerPoint([lat, map.getCenter().lng]).y;
      if (y < 8 || y > size.y - 24) return;
      var label = document.createElement('div');
      label.className = 'zeb-grid-label';
      label.textContent = degrees(lat, step, 'N', 'S');
      label.style.right = '2px';
      label.style.top = Math.round(y - 7) + 'px';
      gridLabelBox.appendChild(label);
    });
    gridLines.lons.forEach(function (lng) {
      var x = map.latLngToContainerPoint([map.getCenter().lat, lng]).x;
      if (x < 60 || x > size.x - 70) return;
      var label = document.createElement('div');
      label.className = 'zeb-grid-label';
      var real = lng > 180 ? lng - 360 : lng < -180 ? lng + 360 : lng;
      label.textContent = degrees(real, step, 'E', 'W');
      label.style.left = Math.round(x - 20) + 'px';
      label.style.top = '2px';
      gridLabelBox.appendChild(label);
    });
  }
  map.on('move', gridLabels);

  // The panel: a record's fields in their units.
  function position(p) {
    return degrees(p[0], 0.00001, 'N', 'S') + ', ' + degrees(p[1], 0.00001, 'E', 'W');
  }
  function feet(v) { return v + ' ft'; }
  function excludedText(r) {
    if (r.x) return 'yes, by section ' + r.x + ' of remove.lst';
    return data.sections.length ? 'no' : 'no (no section of remove.lst named)';
  }
  function runwayText(r) {
    return r.hd.toFixed(1) + DEG + ' true, ' + feet(r.len || 0) + ' long, ' + feet(r.wid || 0) + ' wide';
  }
  function fieldsOf(i) {
    var r = records[i];
    var rows = [['Identifier', r.id || '(none: ' + r.d + ')'], ['Kind', KIND_TEXT[r.k]], ['Record', r.rec]];
    if (r.nm) rows.push(['Name', r.nm]);
    if (r.k === 'runway') rows.push(['Airport', records[r.ap].d]);
    if (r.p) rows.push(['Position', position(r.p)]);
    if (r.fq) rows.push(['Frequency', r.fq]);
    if (r.rg) rows.push(['Range', r.rg.toFixed(1) + ' km' + (r.k === 'vor' ? ' (drawn: a VOR\'s record holds none)' : '')]);
    if (r.k === 'runway') {
      rows.push(['Heading', r.hd.toFixed(1) + DEG + ' true']);
      rows.push(['Length', feet(r.len || 0)]);
      rows.push(['Width', feet(r.wid || 0)]);
      rows.push(['Elevation', feet(r.el || 0)]);
    }
    if (r.k === 'airport') {
      var n = 0;
      for (var k = i + 1; k < records.length && records[k].k === 'runway' && records[k].ap === i; ++k) {
        rows.push(['Runway ' + (++n), runwayText(records[k])]);
      }
    }
    if (r.ent) r.ent.forEach(function (e, k) { rows.push(['Entry ' + (k + 1), e]); });
    if (r.det) rows.push(['Record says', r.det]);
    rows.push(['Left out', excludedText(r)]);
    return rows;
  }

  var details = document.getElementById('zeb-details');
  function showFields(i) {
    var r = records[i];
    details.textContent = '';
    var head = document.createElement('h2');
    head.textContent = KIND_TEXT[r.k] + ' ' + (r.l || r.d);
    details.appendChild(head);
    var table = document.createElement('table');
    table.setAttribute('data-ident', r.d);
    fieldsOf(i).forEach(function (row) {
      var tr = table.insertRow();
      var th = document.createElement('th');
      th.textContent = row[0];
      tr.appendChild(th);
      tr.insertCell().textContent = row[1];
    });
    details.appendChild(table);
  }

  function select(i, centre) {
    drawnElements.forEach(function (el) { el.classList.remove('zeb-selected'); });
    selected = i;
    showFields(i);
    var r = records[i];
    if (centre && r.p) {
      map.setView(latLng(r.p), Math.max(map.getZoom(), r.k === 'runway' || r.k === 'airport' ? 13 : 11),
        { animate: false });
    }
    var el = drawnElements.get(i);
    if (el) el.classList.add('zeb-selected');
  }

  // The search box: identifiers, then the names records without one go by.
  var searchBox = document.getElementById('zeb-search');
  var results = document.getElementById('zeb-results');
  function resultItem(i) {
    var r = records[i];
    var li = document.createElement('li');
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = (r.l || r.d) + ' \u2014 ' + KIND_TEXT[r.k] + (r.nm ? ', ' + r.nm : '') + (r.x ? ' (left out)' : '');
    button.setAttribute('data-result', r.d);
    button.addEventListener('click', function () { select(i, true); });
    li.appendChild(button);
    return li;
  }
  function matches(text) {
    var q = text.trim().toUpperCase();
    if (!q) return [];
    var exact = [], start = [];
    for (var i = 0; i < records.length && exact.length < 50; ++i) {
      var id = (records[i].id || records[i].d).toUpperCase();
      if (id === q || records[i].d.toUpperCase() === q) exact.push(i);
      else if (start.length < 50 && id.lastIndexOf(q, 0) === 0) start.push(i);
    }
    return exact.concat(start).slice(0, 20);
  }
  searchBox.addEventListener('input', function () {
    results.textContent = '';
    matches(searchBox.value).forEach(function (i) { results.appendChild(resultItem(i)); });
  });
  document.getElementById('zeb-search-form').addEventListener('submit', function (event) {
    event.preventDefault();
    var found = matches(searchBox.value);
    if (found.length) select(found[0], true);
    else {
      details.textContent = '';
      var p = document.createElement('p');
      p.className = 'zeb-hint';
      p.textContent = 'No record is named ' + searchBox.value.trim() + '.';
      details.appendChild(p);
    }
  });

  // The switches and the key.
  var counts = {};
  var excludedCount = 0;
  records.forEach(function (r) { counts[r.k] = (counts[r.k] || 0) + 1; if (r.x) ++excludedCount; });
  var switches = document.getElementById('zeb-switches');
  function addSwitch(name, text, onChange) {
    var label = document.createElement('label');
    var box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = true;
    box.setAttribute('data-switch', name);
    box.addEventListener('change', function () { onChange(!box.checked); render(true); });
    label.appendChild(box);
    label.appendChild(document.createTextNode(' ' + text));
    switches.appendChild(label);
  }
  var key = document.getElementById('zeb-key');
  function addKey(sampleHtml, text, className) {
    var li = document.createElement('li');
    var sample = document.createElement('span');
    sample.className = 'zeb-sample ' + (className || '');
    sample.innerHTML = sampleHtml;
    li.appendChild(sample);
    li.appendChild(document.createTextNode(text));
    key.appendChild(li);
    return li;
  }
  KINDS.forEach(function (k) {
    if (!counts[k.kind]) return;
    addSwitch(k.kind, plural(k.kind, 2) + ' (' + counts[k.kind] + ')', function (off) { hidden[k.kind] = off; });
    if (k.kind === 'runway') addKey('<span class="zeb-runway-sample"></span>', k.text);
    else if (k.kind !== 'geo_area') addKey(svgShape(k.kind), k.text, 'zeb-marker zeb-' + k.kind);
  });
  if (counts.vor || counts.ndb) addSwitch('ranges', 'Beacon ranges', function (off) { hidden.ranges = off; });
  if (excludedCount) {
    addSwitch('excluded', 'Records left out (' + excludedCount + ')', function (off) { hideExcluded = off; });
  }
  var excludedKey = addKey(svgShape('airport'), data.sections.length
    ? 'Grey and dashed: left out by section' + (data.sections.length > 1 ? 's ' : ' ') + data.sections.join(', ') +
      ' of remove.lst (' + excludedCount + ' record' + (excludedCount === 1 ? '' : 's') + ')'
    : 'No section of remove.lst named: nothing is left out', 'zeb-marker zeb-airport zeb-excluded');
  excludedKey.id = 'zeb-key-excluded';
  if (data.bounds) addKey('<svg width="20" height="14"><rect x="1" y="1" width="18" height="12" class="zeb-bounds"/></svg>',
    'The package\'s [bounds]');
  addKey('<span class="zeb-cluster" style="width:20px;height:20px;display:block"><span>9</span></span>',
    'Records gathered where many meet: zoom in or click');

  // Geographic areas, which have no place, are listed.
  var areaList = document.getElementById('zeb-area-list');
  records.forEach(function (r, i) {
    if (r.k !== 'geo_area') return;
    document.getElementById('zeb-areas').hidden = false;
    var li = document.createElement('li');
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = r.l || r.d;
    button.addEventListener('click', function () { select(i, false); });
    li.appendChild(button);
    tag(li, r, i);
    li.removeAttribute('tabindex');
    li.removeAttribute('role');
    if (r.ent && r.ent.length) {
      var entries = document.createElement('div');
      entries.className = 'zeb-entries';
      entries.textContent = r.ent.join(' \u00b7 ');
      li.appendChild(entries);
    }
    areaList.appendChild(li);
  });
  var areaElements = new Map(drawnElements);

  document.title = data.name + ' \u2014 zebmap';
  document.getElementById('zeb-title').textContent = data.name;
  var parts = [];
  KINDS.forEach(function (k) { if (counts[k.kind]) parts.push(counts[k.kind] + ' ' + plural(k.kind, counts[k.kind])); });
  document.getElementById('zeb-counts').textContent = records.length + ' records: ' + parts.join(', ');
  document.getElementById('zeb-library').textContent = 'Drawn with Leaflet ' + data.leaflet + ', carried in the page.';

  window.zebMap = { map: map, records: records, select: select, render: render, lastRender: null };
  map.on('zoomstart', function () { document.body.classList.add('zeb-hide-labels'); });
  map.on('zoomend', function () { document.body.classList.remove('zeb-hide-labels'); });
  map.on('moveend', function () {
    render(false);
    areaElements.forEach(function (el, i) { drawnElements.set(i, el); });
  });
  render(true);
  areaElements.forEach(function (el, i) { drawnElements.set(i, el); });
  window.zebMap.readyMs = performance.now();
  document.body.setAttribute('data-ready', 'true');
})();
